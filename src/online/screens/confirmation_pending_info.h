// confirmation_pending_info.h — the notice in the profile that the user's
// e-mail address is not confirmed yet, with a button that sends the
// confirmation mail again.
//
//   ConfirmationPendingInfo::Add(column, dashboardCanvas);
//
// Two states: `input` (notice and button) and `result` (what the resend
// gave). A success stays; a failure shows for 3 seconds of real time, then
// the notice returns so that the user can try again. While the call runs
// `blocked` (the whole dashboard) takes no touches and the busy bar turns.
// The call dies with the notice's node.
#pragma once
#include <string>

#include "content/localized_text.h"
#include "engine/core/task.h"
#include "engine/ui/node.h"

namespace spl {

class ConfirmationPendingInfo : public engine::NodeComponent {
 public:
  static constexpr double ERROR_SECONDS = 3.0;

  // Builds the notice as the last child of `parent` (a column takes it like
  // any control) and returns its controller, which lives on its node.
  static ConfirmationPendingInfo& Add(engine::Node& parent, engine::Node& blocked,
                                      std::string name = "ConfirmationPendingInfo");

  engine::Node& canvasGroup;
  engine::Node& input;
  engine::Node& result;
  LocalizedText& resultText;

  // Shows `input` and hides `result` at once.
  void OnEnable();
  void OnResendClick();

  ConfirmationPendingInfo(engine::Node& group, engine::Node& input, engine::Node& result, LocalizedText& resultText,
                          engine::Node& blocked)
      : canvasGroup(group), input(input), result(result), resultText(resultText), blocked_(blocked) {}

 private:
  engine::Task<> Resend();

  engine::Node& blocked_;
  engine::TaskRunner tasks_;  // dies with the node: a call in flight ends with it
};

}  // namespace spl
