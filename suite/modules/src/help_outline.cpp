// The help generator: writes an outline of a menu's tree to a text file.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "modules/hup.hpp"
#include "rt/backend.hpp"
#include "rt/file_write.hpp"
#include "rt/journal.hpp"
#include "rt/printable.hpp"
#include "rt/user_folders.hpp"

namespace {

// Process-wide: set by the host (or a test) before any menu asks for help.
std::mutex folderMutex;
std::filesystem::path folder;

std::filesystem::path outlinePath(std::string_view procedure) {
  std::string name(rt::clip(procedure));
  for (char& c : name) {
    if (c == ':') c = '_';
  }
  const std::filesystem::path where = Hup::helpFolder();
  // The user's data folder is made when the first outline is written; one that
  // cannot be made is told by the write that follows.
  if (std::lock_guard lock(folderMutex); folder.empty()) {
    try {
      rt::makeSuiteFolder(rt::dataHome());
    } catch (const std::filesystem::filesystem_error&) {
    }
  }
  // Without a home folder there is nowhere to write: never the current folder.
  return where.empty() ? where : where / (name + "-ayuda.txt");
}

// One line per node: two blanks per level below the top, then ORDEN, text and key.
std::string outlineOf(std::string_view title, rt::Queue<Hup::MenuNode>& tree) {
  std::string text(rt::clip(title));
  text += '\n';
  for (std::size_t pos = 1; pos <= tree.records(); ++pos) {
    const Hup::MenuNode& node = tree.at(pos);
    const LONG depth = std::abs(node.LEVEL);
    text.append(depth > 1 ? 2 * static_cast<std::size_t>(depth - 1) : 0, ' ');
    text += node.ORDEN.clipped();
    text += ' ';
    text += node.TEXTO.clipped();
    text += " [";
    text += node.PROCEDIMIENTO.clipped();
    text += "]\n";
  }
  return text;
}

}  // namespace

namespace Hup {

void setHelpFolder(std::filesystem::path path) {
  std::lock_guard lock(folderMutex);
  folder = std::move(path);
}

std::filesystem::path helpFolder() {
  std::lock_guard lock(folderMutex);
  return folder.empty() ? rt::suiteFolder(rt::dataHome()) : folder;
}

void GenAyuda(std::string_view procedure, std::string_view title, rt::Queue<MenuNode>& tree) {
  const std::filesystem::path path = outlinePath(procedure);
  // The caller relies on no result: a file that cannot be written is only told.
  try {
    rt::writeWholeFile(path.string(), outlineOf(title, tree));
  } catch (const rt::FileWriteError& e) {
    std::fprintf(stderr, "Hup:GenAyuda: %s\n", rt::printable(e.what()).c_str());
    rt::ERRORMESSAGE("No se pudo escribir la ayuda del men\xFA.", e.what(), title);
  }
  rt::journal().record("Hup:GenAyuda", {std::string(procedure), std::string(title),
                                        std::to_string(tree.records()), path.string()});
}

}  // namespace Hup
