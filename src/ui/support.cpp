/*
 * Builds the mail and phone buttons and opens the matching link on a tap. The labels are the only
 * store of the address and number: each link is made from the text shown at that moment.
 */
#include "ui/support.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "ui/link.h"

namespace spl {

using namespace engine;

Support& Support::Add(Node& parent, const std::string& emailAddress, const std::string& phoneNumber) {
  auto col = ui::Column(parent, {.spacing = 20}, "Support").Height(320);
  col->Layout().flexibleWidth = 1;
  auto email = ui::Button(col, "Email", emailAddress, ui::ButtonKind::Secondary).Width(840);
  auto phone = ui::Button(col, "Phone", phoneNumber, ui::ButtonKind::Secondary).Width(840);
  Support& support = col->AddComponent<Support>(*ui::LabelOf(email), *ui::LabelOf(phone));
  email.OnClick([&support] { support.OnEmailClick(); });
  phone.OnClick([&support] { support.OnPhoneClick(); });
  return support;
}

void Support::OnEmailClick() const { Link::Open("mailto:" + email.GetText()); }

void Support::OnPhoneClick() const { Link::Open(PhoneUrl(phone.GetText())); }

std::string Support::PhoneUrl(const std::string& shownNumber) {
  std::string digits = shownNumber;
  // Only the space character is removed; other signs stay, so "+49 30-12" gives "tel:+4930-12".
  digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
  return "tel:" + digits;
}

}  // namespace spl
