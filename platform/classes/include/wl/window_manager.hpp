#pragma once
// The window manager: runs one window's accept loop and hands each event to its
// Take* operations, which derived managers override (calling the base first).
#include <functional>
#include <map>
#include <vector>

#include "rt/export.hpp"
#include "rt/types.hpp"
#include "wl/levels.hpp"

namespace rt {
class Window;
}

namespace wl {

class ErrorClass;
class ToolbarClass;
class TranslatorClass;

class KOVE_API WindowManager {
 public:
  WindowManager();
  virtual ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // The virtual operations, in slot order.
  virtual void Ask();                               // 1: the accept loop
  virtual BYTE Init();                              // 2
  virtual BYTE Kill();                              // 3
  virtual void Open();                              // 4: opens the window given to Open(w, owner)
  virtual void Open(rt::Window& window, rt::Window* owner);  // 5
  virtual void PrimeFields();                       // 6
  virtual void PrimeUpdate();                       // 7
  virtual void Reset(BYTE force = 0);               // 8: redisplays when forced or changed
  virtual void RestoreField(LONG field);            // 9
  virtual BYTE Run();                               // 10: Init, Ask, Kill; the response
  virtual BYTE Run(USHORT number, BYTE request);    // 11: runs update procedure number
  virtual void SetAlerts();                         // 12
  virtual void SetResponse(BYTE response);          // 13: sets Response and closes the window
  virtual BYTE TakeAccepted();                      // 14
  virtual BYTE TakeCompleted();                     // 15
  virtual BYTE TakeCloseEvent();                    // 16
  virtual BYTE TakeEvent();                         // 17
  virtual BYTE TakeFieldEvent();                    // 18
  virtual BYTE TakeNewSelection();                  // 19
  virtual BYTE TakeNotify(ULONG code, LONG thread, LONG parameter);  // 20
  virtual BYTE TakeRejected();                      // 21
  virtual BYTE TakeSelected();                      // 22
  virtual BYTE TakeWindowEvent();                   // 23
  virtual void Update();                            // 24: bound variables from the view
  virtual void TakeDisableButton(LONG control, BYTE disable);  // 25
  virtual void InsertAction();                      // 26
  virtual void ChangeAction();                      // 27
  virtual void DeleteAction();                      // 28
  virtual void SaveOnChangeAction();                // 29
  virtual void SaveOnInsertAction();                // 30

  void AddItem(ToolbarClass& toolbar);
  void AddItem(TranslatorClass& translator);
  // The update procedure that Run(number, request) runs; it returns a response.
  void SetUpdateProcedure(USHORT number, std::function<BYTE(BYTE request)> procedure);

  rt::Window* window() const { return window_; }

  BYTE Request = request::None;
  BYTE Response = 0;
  LONG FirstField = 0;
  ErrorClass* Errors = nullptr;
  BYTE* VCRRequest = nullptr;

 protected:
  ToolbarClass* toolbar() const { return toolbar_; }
  TranslatorClass* translator() const { return translator_; }

 private:
  rt::Window* window_ = nullptr;
  rt::Window* owner_ = nullptr;
  ToolbarClass* toolbar_ = nullptr;
  TranslatorClass* translator_ = nullptr;
  bool killed_ = false;  // Kill ran and no Init since
  std::map<USHORT, std::function<BYTE(BYTE)>> updateProcedures_;
};

}  // namespace wl
