#pragma once
// The session variables of the signed-on user. GLO and WEK values are process-wide;
// GlobalRequest, GlobalResponse and VCRRequest are per thread.
#include <string>

#include "denta/shared.hpp"
#include "rt/export.hpp"

namespace GLO {
KOVE_API extern denta::SharedCString<101> USUARIO;
// Set through setPassword(): the journal then masks it.
KOVE_API extern denta::SharedCString<101> PASSWORD;
KOVE_API extern denta::SharedCString<101> GRUPO;
KOVE_API extern denta::SharedCString<101> COMPANIA;
KOVE_API extern denta::SharedString<1> BOTON;
KOVE_API extern denta::SharedCString<9> MODULO;
namespace GLO {
// The LONG that event 1024 reads begins 317 bytes into it.
inline constexpr std::size_t QVARIA_EVENT_LONG = 317;
KOVE_API extern denta::SharedRecord<512> QVARIA;
}  // namespace GLO
}  // namespace GLO

namespace WEK {
KOVE_API extern denta::SharedString<12> APLICACION;
KOVE_API extern denta::SharedCString<101> USUARIO;
KOVE_API extern denta::SharedString<4> GRUPO;
KOVE_API extern denta::SharedString<25> PROCESO;
KOVE_API extern denta::SharedString<1> PASO;
KOVE_API extern denta::SharedCString<21> OCULTAARBOL;
KOVE_API extern denta::SharedCString<21> SGAMODULO;
KOVE_API extern denta::SharedString<60> CNFOPCION;
KOVE_API extern denta::SharedByte A_ADI;
KOVE_API extern denta::SharedByte A_MOD;
KOVE_API extern denta::SharedByte A_BOR;
KOVE_API extern denta::SharedByte A_VERONLY;
}  // namespace WEK

namespace denta {
// What signing on puts in the session: GLO's user, group, company and button and
// the LONG that event 1024 reads; WEK's application, user, group, step, process,
// tree flag and option version. The password goes through setPassword.
struct SessionValues {
  // Each empty unless given: a sign-on names only what it sets.
  std::string usuario{}, grupo{}, compania{}, boton{};
  LONG qvaria = 0;
  std::string aplicacion{}, wekUsuario{}, wekGrupo{}, paso{}, proceso{}, ocultaArbol{}, cnfOpcion{};
};
// Sets every variable above, and clears what the menus of an earlier session set
// (GLO:MODULO, WEK:SGAMODULO).
KOVE_API void startSession(const SessionValues& values);
// Sets GLO:PASSWORD and registers it with the journal as a secret.
KOVE_API void setPassword(std::string_view password);
// The calling thread's own request, response and VCR request bytes.
KOVE_API BYTE& GlobalRequest();
KOVE_API BYTE& GlobalResponse();
KOVE_API BYTE& VCRRequest();
}  // namespace denta
