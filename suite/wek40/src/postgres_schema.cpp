// Schema kove (README, "A shared store on PostgreSQL"). Every name is written
// with its schema: the owner's search_path is never trusted, and the functions
// run with their own (SET search_path = kove, pg_temp).
#include "postgres_schema.hpp"

#include <string_view>

#include "rt/text.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

// The tables, the roles and who may read what. A desktop reads the answers and
// its own user's key rights (row-level security); a security administrator is
// a desktop too, reads every key right and the audit. Nobody but the owner
// writes a table: changes go through the functions below.
constexpr std::string_view tables = R"sql(
DO $$ BEGIN
  IF (SELECT encoding FROM pg_catalog.pg_database WHERE datname = pg_catalog.current_database())
     <> pg_catalog.pg_char_to_encoding('UTF8') THEN
    RAISE EXCEPTION 'the database must have encoding UTF8: names are UTF-8 text';
  END IF;
END $$;
CREATE SCHEMA kove;
REVOKE ALL ON SCHEMA kove FROM PUBLIC;
CREATE TABLE kove.schema_version (version integer NOT NULL);
CREATE TABLE kove.key_rights (user_name text NOT NULL, key_name text NOT NULL,
  a_adi integer NOT NULL, a_mod integer NOT NULL, a_bor integer NOT NULL,
  a_veronly integer NOT NULL, PRIMARY KEY (user_name, key_name));
CREATE TABLE kove.procedure_options (procedure_name text PRIMARY KEY, answer text NOT NULL);
CREATE TABLE kove.control_rights (procedure_name text NOT NULL, control_name text NOT NULL,
  group_name text NOT NULL, answer text NOT NULL,
  PRIMARY KEY (procedure_name, control_name, group_name));
CREATE TABLE kove.control_groups (group_name text PRIMARY KEY);
-- who: the login role as the server knows it; machine and program: as the
-- program says; client: the address the server saw (none over a local socket).
CREATE TABLE kove.audit (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  at timestamptz NOT NULL DEFAULT pg_catalog.now(),
  who text NOT NULL DEFAULT SESSION_USER,
  machine text NOT NULL, program text NOT NULL,
  client text DEFAULT pg_catalog.inet_client_addr()::text,
  action text NOT NULL,
  procedure_name text NOT NULL DEFAULT '', control_name text NOT NULL DEFAULT '',
  group_name text NOT NULL DEFAULT '', user_name text NOT NULL DEFAULT '',
  key_name text NOT NULL DEFAULT '',
  before text NOT NULL DEFAULT '', after text NOT NULL DEFAULT '');
CREATE INDEX audit_of_group ON kove.audit (procedure_name, group_name, id);

DO $$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'kove_desktop') THEN
    CREATE ROLE kove_desktop NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'kove_security') THEN
    CREATE ROLE kove_security NOLOGIN;
  END IF;
END $$;
GRANT kove_desktop TO kove_security;

GRANT USAGE ON SCHEMA kove TO kove_desktop;
REVOKE ALL ON ALL TABLES IN SCHEMA kove FROM PUBLIC;
GRANT SELECT ON kove.schema_version, kove.key_rights, kove.procedure_options,
  kove.control_rights, kove.control_groups TO kove_desktop;
GRANT SELECT ON kove.audit TO kove_security;
)sql";

// After kove.folded, which the first policy calls.
constexpr std::string_view rowSecurity = R"sql(
ALTER TABLE kove.key_rights ENABLE ROW LEVEL SECURITY;
CREATE POLICY own_key_rights ON kove.key_rights FOR SELECT TO kove_desktop
  USING (user_name = kove.folded(SESSION_USER));
CREATE POLICY every_key_right ON kove.key_rights FOR SELECT TO kove_security USING (true);
)sql";

// Raises unless the login role (not the owner these functions run as) is a
// security administrator.
constexpr std::string_view securityCheck = R"sql(
CREATE FUNCTION kove.require_security() RETURNS void LANGUAGE plpgsql
SET search_path = kove, pg_temp AS $$
BEGIN
  IF NOT pg_catalog.pg_has_role(SESSION_USER, 'kove_security', 'MEMBER') THEN
    RAISE EXCEPTION 'role % is not a security administrator (kove_security)', SESSION_USER
      USING ERRCODE = 'insufficient_privilege';
  END IF;
END $$;
)sql";

// The latest change of a group's answers for a procedure: a save or a load.
constexpr std::string_view lastChange = R"sql(
CREATE FUNCTION kove.last_control_change(of_procedure text, of_group text)
RETURNS TABLE (change_id bigint, change_who text, change_when text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = kove, pg_temp AS $$
  SELECT a.id, a.who, pg_catalog.to_char(a.at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')
  FROM kove.audit a
  WHERE a.procedure_name = of_procedure AND a.group_name = of_group AND a.control_name <> ''
  ORDER BY a.id DESC LIMIT 1
$$;
)sql";

// Saves a group's answers unless the group changed since read_change (the id of
// its last change when the caller read it; NULL: none). Returns whether it
// saved, and the group's last change.
constexpr std::string_view saveControls = R"sql(
CREATE FUNCTION kove.save_controls(of_procedure text, of_group text, answers jsonb,
  read_change bigint, from_machine text, in_program text)
RETURNS TABLE (saved boolean, change_id bigint, change_who text, change_when text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = kove, pg_temp AS $$
DECLARE
  last record;
BEGIN
  PERFORM kove.require_security();
  -- One writer of the answers at a time; readers go on.
  LOCK TABLE kove.control_rights, kove.control_groups IN SHARE ROW EXCLUSIVE MODE;
  SELECT * INTO last FROM kove.last_control_change(of_procedure, of_group);
  IF last.change_id IS DISTINCT FROM read_change THEN
    RETURN QUERY SELECT false, last.change_id, last.change_who, last.change_when;
    RETURN;
  END IF;
  INSERT INTO kove.control_groups (group_name) VALUES (of_group) ON CONFLICT DO NOTHING;
  CREATE TEMP TABLE saving ON COMMIT DROP AS
    SELECT e->>0 AS control_name, e->>1 AS answer FROM pg_catalog.jsonb_array_elements(answers) e;
  INSERT INTO kove.audit (machine, program, action, procedure_name, control_name, group_name,
                          before, after)
    SELECT from_machine, in_program, 'save', of_procedure, n.control_name, of_group,
           COALESCE(o.answer, ''), n.answer
    FROM saving n LEFT JOIN kove.control_rights o ON o.procedure_name = of_procedure
      AND o.control_name = n.control_name AND o.group_name = of_group
    WHERE o.answer IS DISTINCT FROM n.answer ORDER BY n.control_name;
  INSERT INTO kove.control_rights (procedure_name, control_name, group_name, answer)
    SELECT of_procedure, n.control_name, of_group, n.answer FROM saving n
    ON CONFLICT (procedure_name, control_name, group_name) DO UPDATE SET answer = excluded.answer;
  DROP TABLE saving;
  SELECT * INTO last FROM kove.last_control_change(of_procedure, of_group);
  RETURN QUERY SELECT true, last.change_id, last.change_who, last.change_when;
END $$;
)sql";

// Replaces the whole store with these rows, writing an audit record for every
// row that changes ("load"): [[user, key, a_adi, a_mod, a_bor, a_veronly]...],
// [[procedure, answer]...], [[procedure, control, group, answer]...], [[group]...].
constexpr std::string_view replaceStore = R"sql(
CREATE FUNCTION kove.replace_store(new_keys jsonb, new_options jsonb, new_controls jsonb,
  new_groups jsonb, from_machine text, in_program text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = kove, pg_temp AS $$
BEGIN
  PERFORM kove.require_security();
  LOCK TABLE kove.key_rights, kove.procedure_options, kove.control_rights, kove.control_groups
    IN EXCLUSIVE MODE;
  CREATE TEMP TABLE new_key_rights ON COMMIT DROP AS
    SELECT e->>0 AS user_name, e->>1 AS key_name, (e->>2)::integer AS a_adi,
           (e->>3)::integer AS a_mod, (e->>4)::integer AS a_bor, (e->>5)::integer AS a_veronly
    FROM pg_catalog.jsonb_array_elements(new_keys) e;
  CREATE TEMP TABLE new_options ON COMMIT DROP AS
    SELECT e->>0 AS procedure_name, e->>1 AS answer
    FROM pg_catalog.jsonb_array_elements(new_options) e;
  CREATE TEMP TABLE new_controls ON COMMIT DROP AS
    SELECT e->>0 AS procedure_name, e->>1 AS control_name, e->>2 AS group_name, e->>3 AS answer
    FROM pg_catalog.jsonb_array_elements(new_controls) e;
  CREATE TEMP TABLE new_groups ON COMMIT DROP AS
    SELECT e->>0 AS group_name FROM pg_catalog.jsonb_array_elements(new_groups) e;

  INSERT INTO kove.audit (machine, program, action, user_name, key_name, before, after)
    SELECT from_machine, in_program, 'load', COALESCE(o.user_name, n.user_name),
           COALESCE(o.key_name, n.key_name),
           COALESCE(o.a_adi || ' ' || o.a_mod || ' ' || o.a_bor || ' ' || o.a_veronly, ''),
           COALESCE(n.a_adi || ' ' || n.a_mod || ' ' || n.a_bor || ' ' || n.a_veronly, '')
    FROM kove.key_rights o FULL JOIN new_key_rights n
      ON o.user_name = n.user_name AND o.key_name = n.key_name
    WHERE (o.a_adi, o.a_mod, o.a_bor, o.a_veronly) IS DISTINCT FROM
          (n.a_adi, n.a_mod, n.a_bor, n.a_veronly)
    ORDER BY 4, 5;
  INSERT INTO kove.audit (machine, program, action, procedure_name, before, after)
    SELECT from_machine, in_program, 'load', COALESCE(o.procedure_name, n.procedure_name),
           COALESCE(o.answer, ''), COALESCE(n.answer, '')
    FROM kove.procedure_options o FULL JOIN new_options n ON o.procedure_name = n.procedure_name
    WHERE o.answer IS DISTINCT FROM n.answer ORDER BY 4;
  INSERT INTO kove.audit (machine, program, action, procedure_name, control_name, group_name,
                          before, after)
    SELECT from_machine, in_program, 'load', COALESCE(o.procedure_name, n.procedure_name),
           COALESCE(o.control_name, n.control_name), COALESCE(o.group_name, n.group_name),
           COALESCE(o.answer, ''), COALESCE(n.answer, '')
    FROM kove.control_rights o FULL JOIN new_controls n ON o.procedure_name = n.procedure_name
      AND o.control_name = n.control_name AND o.group_name = n.group_name
    WHERE o.answer IS DISTINCT FROM n.answer ORDER BY 4, 5, 6;
  INSERT INTO kove.audit (machine, program, action, group_name, before, after)
    SELECT from_machine, in_program, 'load', COALESCE(o.group_name, n.group_name),
           CASE WHEN o.group_name IS NULL THEN '' ELSE 'group' END,
           CASE WHEN n.group_name IS NULL THEN '' ELSE 'group' END
    FROM kove.control_groups o FULL JOIN new_groups n ON o.group_name = n.group_name
    WHERE o.group_name IS NULL OR n.group_name IS NULL ORDER BY 4;

  DELETE FROM kove.key_rights;
  DELETE FROM kove.procedure_options;
  DELETE FROM kove.control_rights;
  DELETE FROM kove.control_groups;
  INSERT INTO kove.key_rights SELECT * FROM new_key_rights;
  INSERT INTO kove.procedure_options SELECT * FROM new_options;
  INSERT INTO kove.control_rights SELECT * FROM new_controls;
  INSERT INTO kove.control_groups SELECT * FROM new_groups;
  DROP TABLE new_key_rights, new_options, new_controls, new_groups;
END $$;
)sql";

// Who may run what: functions are executable by PUBLIC unless revoked.
constexpr std::string_view functionRights = R"sql(
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA kove FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kove.folded(text), kove.last_control_change(text, text) TO kove_desktop;
GRANT EXECUTE ON FUNCTION kove.save_controls(text, text, jsonb, bigint, text, text),
  kove.replace_store(jsonb, jsonb, jsonb, jsonb, text, text) TO kove_security;
)sql";

// The rights of a store kept in schema public by earlier versions, brought over
// once; those tables are left for the owner to drop.
constexpr std::string_view earlierStore = R"sql(
DO $$ BEGIN
  IF pg_catalog.to_regclass('public.rights_schema') IS NOT NULL THEN
    INSERT INTO kove.key_rights SELECT user_name, key_name, a_adi, a_mod, a_bor, a_veronly
      FROM public.key_rights;
    INSERT INTO kove.procedure_options SELECT procedure_name, answer FROM public.procedure_options;
    INSERT INTO kove.control_rights SELECT procedure_name, control_name, group_name, answer
      FROM public.control_rights;
    INSERT INTO kove.control_groups SELECT DISTINCT group_name FROM public.control_rights;
    IF pg_catalog.to_regclass('public.control_groups') IS NOT NULL THEN
      INSERT INTO kove.control_groups SELECT group_name FROM public.control_groups
        ON CONFLICT DO NOTHING;
    END IF;
  END IF;
END $$;
)sql";

// Version 2: a security administrator grants or revokes one key of one user,
// one writer of the key rights at a time, each change audited ("grant",
// "revoke"). A grant without bytes (NULL) gives a key not held 0 0 0 0 and
// leaves a held key's as they are. Each returns the key's bytes before and
// after ("" for none), equal when nothing changed and nothing was written.
constexpr std::string_view keyGrants = R"sql(
CREATE FUNCTION kove.grant_key(of_user text, of_key text, new_bytes integer[],
  from_machine text, in_program text)
RETURNS TABLE (held_bytes text, granted_bytes text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = kove, pg_temp AS $$
DECLARE
  held integer[];
  bytes integer[];
BEGIN
  PERFORM kove.require_security();
  IF of_user = '' OR of_key = '' THEN
    RAISE EXCEPTION 'a grant names a user and a key' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF new_bytes IS NOT NULL AND (pg_catalog.cardinality(new_bytes) <> 4 OR EXISTS (
      SELECT FROM pg_catalog.unnest(new_bytes) b WHERE b IS NULL OR b < 0 OR b > 255)) THEN
    RAISE EXCEPTION 'the rights bytes are four numbers from 0 to 255' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  LOCK TABLE kove.key_rights IN SHARE ROW EXCLUSIVE MODE;
  SELECT ARRAY[k.a_adi, k.a_mod, k.a_bor, k.a_veronly] INTO held
    FROM kove.key_rights k WHERE k.user_name = of_user AND k.key_name = of_key;
  bytes := COALESCE(new_bytes, held, ARRAY[0, 0, 0, 0]);
  held_bytes := COALESCE(pg_catalog.array_to_string(held, ' '), '');
  granted_bytes := pg_catalog.array_to_string(bytes, ' ');
  IF held_bytes <> granted_bytes THEN
    INSERT INTO kove.key_rights (user_name, key_name, a_adi, a_mod, a_bor, a_veronly)
      VALUES (of_user, of_key, bytes[1], bytes[2], bytes[3], bytes[4])
      ON CONFLICT (user_name, key_name) DO UPDATE SET a_adi = excluded.a_adi, a_mod = excluded.a_mod,
        a_bor = excluded.a_bor, a_veronly = excluded.a_veronly;
    INSERT INTO kove.audit (machine, program, action, user_name, key_name, before, after)
      VALUES (from_machine, in_program, 'grant', of_user, of_key, held_bytes, granted_bytes);
  END IF;
  RETURN NEXT;
END $$;

CREATE FUNCTION kove.revoke_key(of_user text, of_key text, from_machine text, in_program text)
RETURNS TABLE (held_bytes text, left_bytes text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = kove, pg_temp AS $$
BEGIN
  PERFORM kove.require_security();
  LOCK TABLE kove.key_rights IN SHARE ROW EXCLUSIVE MODE;
  DELETE FROM kove.key_rights k WHERE k.user_name = of_user AND k.key_name = of_key
    RETURNING pg_catalog.array_to_string(ARRAY[k.a_adi, k.a_mod, k.a_bor, k.a_veronly], ' ') INTO held_bytes;
  held_bytes := COALESCE(held_bytes, '');
  left_bytes := '';
  IF held_bytes <> '' THEN
    INSERT INTO kove.audit (machine, program, action, user_name, key_name, before, after)
      VALUES (from_machine, in_program, 'revoke', of_user, of_key, held_bytes, '');
  END IF;
  RETURN NEXT;
END $$;

REVOKE ALL ON FUNCTION kove.grant_key(text, text, integer[], text, text),
  kove.revoke_key(text, text, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kove.grant_key(text, text, integer[], text, text),
  kove.revoke_key(text, text, text, text) TO kove_security;
)sql";

// The folding every name is compared in (trailing blanks off, Windows-1252 upper
// case), for the row-level security on session_user; built from the letters
// rt::upper changes, so that the server folds exactly as the program does.
std::string foldingFunction() {
  std::string lower;
  std::string upper;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    if (rt::upper(c) == c) continue;
    lower += rt::toUtf8(std::string_view(&c, 1));
    upper += rt::toUtf8(std::string(1, rt::upper(c)));
  }
  // upper() under collation C changes the ASCII letters alone.
  return "CREATE FUNCTION kove.folded(name text) RETURNS text LANGUAGE sql IMMUTABLE STRICT"
         " PARALLEL SAFE SET search_path = kove, pg_temp AS $$"
         " SELECT pg_catalog.translate(pg_catalog.upper(pg_catalog.rtrim(name, ' ')"
         " COLLATE pg_catalog.\"C\"), '" + lower + "', '" + upper + "') $$;";
}

}  // namespace

std::string serverMigration(int step) {
  if (step == 1) return std::string(keyGrants);
  if (step != 0)
    throw RightsStoreError("rights server: no step from schema version " + std::to_string(step));
  std::string sql(tables);
  sql += foldingFunction();
  for (const std::string_view part :
       {rowSecurity, securityCheck, lastChange, saveControls, replaceStore, functionRights, earlierStore})
    sql += part;
  return sql;
}

}  // namespace wek40
