// promo_coupon.h — "PromoCoupon": after a game, for an account made from a
// promotion, the offer to subscribe to the newsletter. The address field
// starts with the account's address. "Abschicken" checks the address (an
// "@" and a "."), subscribes it without waiting for the answer and leaves;
// "Nein, danke" leaves at once. Leaving goes to the dashboard with its
// pop-up allowed. "Feedback geben" leaves for the feedback questionnaire
// instead (`GameManager::SwitchToFeedback`).
#pragma once
#include "engine/scene/scene.h"
#include "engine/ui/node.h"
#include "online/screens/validated_input_field.h"
#include "ui/error_message.h"

namespace spl {

class PromoCoupon {
 public:
  explicit PromoCoupon(engine::Scene& scene);

  engine::Node& canvasGroup;
  ErrorMessage& errorMessage;
  ValidatedInputField& emailAddress;

  void OnSendClick();
  void OnSkipClick();
  void OnFeedbackClick();

 private:
  struct Parts;
  static Parts Layout(engine::Scene& scene, PromoCoupon& screen);
  explicit PromoCoupon(const Parts& parts);
  void Leave();

  bool leaving_ = false;
};

}  // namespace spl
