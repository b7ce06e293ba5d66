#pragma once
// A message box of the runtime as a QMessageBox, and its answer as a runtime button.
#include <QMessageBox>
#include <memory>

#include "rt/backend.hpp"

namespace qtview {

std::unique_ptr<QMessageBox> makeMessageBox(const rt::MessageRequest& request, QWidget* parent);
// The rt::button pressed, 0 when the box was closed without one.
int answerOf(const QMessageBox& box);

}  // namespace qtview
