#!/usr/bin/python3
"""The script mode's password prompt is asked on the controlling terminal, not on
standard error: the host runs on a terminal of its own with standard input and
error redirected, and must show the prompt there, read the answer there without
echoing it, and run the script.
    terminal_prompt.py KOVE_HOST SCRATCH_FOLDER CONFIG_FOLDER"""
import os
import pty
import select
import shutil
import sys
import time

BOUND = 20.0  # seconds any one wait may take
PASSWORD = "demo-clave"


def read_until(fd, wanted, seen):
    deadline = time.monotonic() + BOUND
    while wanted not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # the terminal closed with the host
            break
        if not chunk:
            break
        seen += chunk
    return seen


def main():
    host, scratch, config_folder = sys.argv[1], sys.argv[2], sys.argv[3]
    # A copy of the demo configuration, so the store it makes lands here.
    shutil.rmtree(scratch, ignore_errors=True)
    config = os.path.join(shutil.copytree(config_folder, os.path.join(scratch, "config")), "demo.ini")
    script = os.path.join(scratch, "prompt.kvs")
    errors = os.path.join(scratch, "prompt.err")
    with open(script, "w") as f:
        f.write("open\nclose\nwait closed\n")
    xdg = os.path.join(scratch, "xdg")
    env = {k: v for k, v in os.environ.items() if k != "KOVE_PASSWORD"}
    env.update(XDG_CONFIG_HOME=xdg, XDG_DATA_HOME=xdg, XDG_STATE_HOME=xdg)
    pid, terminal = pty.fork()
    if pid == 0:
        stdin = os.open(os.devnull, os.O_RDONLY)
        stderr = os.open(errors, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        os.dup2(stdin, 0)
        os.dup2(stderr, 2)
        os.chdir(scratch)
        os.execve(host, [host, "--script", script, "--config", config], env)
    failures = []
    seen = read_until(terminal, "Contraseña de ".encode(), b"")
    if "Contraseña de ".encode() not in seen:
        failures.append(f"no prompt on the terminal: {seen!r}")
    os.write(terminal, (PASSWORD + "\n").encode())
    seen = read_until(terminal, b"VORIS.Kill", seen)
    _, status = os.waitpid(pid, 0)
    code = os.waitstatus_to_exitcode(status)
    with open(errors, "rb") as f:
        stderr = f.read()
    if PASSWORD.encode() in seen:
        failures.append("the password was echoed on the terminal")
    if "Contraseña".encode() in stderr:
        failures.append(f"the prompt went to standard error: {stderr!r}")
    if code != 0:
        failures.append(f"the host ended with {code}: {stderr!r}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
