// share.h — "Share": after a game, the invitation to recommend the game to
// friends, with the link to the recommendation page that carries the
// user's id.
//
// Three ways to share: WhatsApp (the messenger when it is installed, else
// the share sheet without a preferred target), Facebook (its share page in
// the browser) and "other" (the share sheet). On a desktop the share sheet
// copies the text and link to the clipboard, or opens the link in the
// browser when there is no clipboard (engine/device/share.h); the
// thank-you state then says which. Only a share that went somewhere shows
// the thank-you state and is reported to the server (`TrackSocialShare`);
// one that failed keeps the invitation and says so in its message line.
//
// The invitation has two wordings: one for test group "B" and one for every
// other group. "Weiter" leads to "PromoCoupon" for a promotion account,
// else to "Advertisement".
#pragma once
#include <string>

#include "engine/device/share.h"
#include "engine/scene/scene.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "ui/error_message.h"

namespace spl {

class Share {
 public:
  static constexpr const char* WHATSAPP_PACKAGE_NAME = "com.whatsapp";
  static constexpr const char* RECOMMENDATION_PATH = "/korvalo/quiz-spiel-empfehlung/index.php?uid=";

  explicit Share(engine::Scene& scene);

  engine::Node& canvasGroup;
  engine::Node& content;   // the invitation
  engine::Node& contentB;  // its wording for test group "B"
  engine::Node& contentC;  // ... and for every other group
  engine::Node& resultBC;  // the thank-you state
  engine::Node& result;    // the state shown after sharing (resultBC)
  engine::Text& resultText;  // says where the link went
  ErrorMessage& errorMessage;
  std::string variant;  // "whatsapp", "facebook" or "other"

  void OnWhatsAppClick();
  void OnFacebookClick();
  void OnMoreClick();
  void OnNextClick();

  // What the share sheet reported: anything but a failure counts as shared.
  void OnShareResult(const engine::ShareReport& report);
  void ShowResult();

  // The recommendation page's address for the logged-in user.
  static std::string RecommendationLink();

 private:
  struct Parts;
  static Parts Layout(engine::Scene& scene, Share& screen);
  explicit Share(const Parts& parts);
  void ShareLink(const std::string& preferredTarget);

  bool leaving_ = false;
};

}  // namespace spl
