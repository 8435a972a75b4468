// support.h — the two ways to reach the support: write a mail, call.
//
//   Support& support = Support::Add(column, settings.supportEmail, settings.supportPhone);
//
// Each is a big button that shows the address or the number (`email`,
// `phone`); the e-mail button opens "mailto:" and the shown address, the
// phone button "tel:" and the shown number with every space removed
// ("030 1234 5678" dials "tel:03012345678").
#pragma once
#include <string>

#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace spl {

class Support : public engine::NodeComponent {
 public:
  // The buttons "Email" and "Phone", one under the other, in a column that
  // becomes the last child of `parent`.
  static Support& Add(engine::Node& parent, const std::string& emailAddress, const std::string& phoneNumber);

  Support(engine::Text& email, engine::Text& phone) : email(email), phone(phone) {}

  engine::Text& email;
  engine::Text& phone;

  void OnEmailClick() const;
  void OnPhoneClick() const;

  // "tel:" and the number without spaces.
  static std::string PhoneUrl(const std::string& shownNumber);
};

}  // namespace spl
