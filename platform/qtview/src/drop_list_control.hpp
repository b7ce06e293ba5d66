#pragma once
// A list one row high that drops down to pick a row: every row's text, in order.
#include <QComboBox>

#include "control_view.hpp"

namespace qtview {

class DropListControl : public ControlView {
 public:
  DropListControl(ControlContext context, QWidget* parent);
  void apply(const rt::ControlState& now, const rt::ControlState* before) override;

 private:
  QComboBox* combo_;
};

}  // namespace qtview
