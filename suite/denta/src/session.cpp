// The session variables of the data module and the per-thread request bytes.
#include "denta/session.hpp"

#include <string>

#include "rt/journal.hpp"

namespace GLO {
denta::SharedCString<101> USUARIO;
denta::SharedCString<101> PASSWORD;
denta::SharedCString<101> GRUPO;
denta::SharedCString<101> COMPANIA;
denta::SharedString<1> BOTON;
denta::SharedCString<9> MODULO;
namespace GLO {
denta::SharedRecord<512> QVARIA;
}  // namespace GLO
}  // namespace GLO

namespace WEK {
denta::SharedString<12> APLICACION;
denta::SharedCString<101> USUARIO;
denta::SharedString<4> GRUPO;
denta::SharedString<25> PROCESO;
denta::SharedString<1> PASO;
denta::SharedCString<21> OCULTAARBOL;
denta::SharedCString<21> SGAMODULO;
denta::SharedString<60> CNFOPCION;
denta::SharedByte A_ADI;
denta::SharedByte A_MOD;
denta::SharedByte A_BOR;
denta::SharedByte A_VERONLY;
}  // namespace WEK

namespace denta {

void startSession(const SessionValues& v) {
  GLO::USUARIO = v.usuario;
  GLO::GRUPO = v.grupo;
  GLO::COMPANIA = v.compania;
  GLO::BOTON = v.boton;
  GLO::MODULO = "";
  GLO::GLO::QVARIA.setLongAt(GLO::GLO::QVARIA_EVENT_LONG, v.qvaria);
  WEK::APLICACION = v.aplicacion;
  WEK::USUARIO = v.wekUsuario;
  WEK::GRUPO = v.wekGrupo;
  WEK::PASO = v.paso;
  WEK::PROCESO = v.proceso;
  WEK::OCULTAARBOL = v.ocultaArbol;
  WEK::CNFOPCION = v.cnfOpcion;
  WEK::SGAMODULO = "";
}

void setPassword(std::string_view password) {
  // Registered before it is stored, so no reader can copy it into the journal
  // while it is not yet masked. The stored value may be cut to the variable's
  // width: that form is what a command line built from it carries.
  const std::string_view stored = password.substr(0, GLO::PASSWORD.capacity());
  if (!stored.empty()) rt::journal().addSecret(std::string(stored));
  if (password.size() > stored.size()) rt::journal().addSecret(std::string(password));
  GLO::PASSWORD.set(password);
}

namespace {
// Plain bytes: the static TLS of every thread stays a few bytes.
thread_local BYTE globalRequest = 0;
thread_local BYTE globalResponse = 0;
thread_local BYTE vcrRequest = 0;
}  // namespace

BYTE& GlobalRequest() { return globalRequest; }
BYTE& GlobalResponse() { return globalResponse; }
BYTE& VCRRequest() { return vcrRequest; }

}  // namespace denta
