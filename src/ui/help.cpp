/*
 * Builds the help card from the menu settings in force and fades it in and out. The settings are
 * read once, while the card is built, so they must be installed before a `Help` is made; a later
 * install does not change the card.
 */
#include "ui/help.h"

#include "app/shared/ui_fades.h"
#include "engine/ui/ui.h"
#include "ui/link.h"
#include "ui/menu_settings.h"
#include "ui/text_list.h"

namespace spl {

using namespace engine;

namespace {
Node& Card(Node& parent) {
  return ui::Panel(parent, "Help").At(ui::Anchor::Center, {0, -40}).Size(960, 1640).Hidden();
}

Support& Layout(Node& card, Help& help) {
  const MenuSettings& settings = MenuSettings::Current();
  auto col = ui::Column(card, {.padding = 50, .spacing = 22});
  ui::Label(col, "Headline", ui::Key("Help.Headline"), TextStyle::Headline).Height(110);
  auto rules = TextList(col, "Rules");
  ListText(rules, "Text", ui::Key("Help.Rules"));
  ui::Label(col, "SupportHeadline", ui::Key("Help.Support"), TextStyle::Subhead).Height(84);
  Support& support = Support::Add(col, settings.supportEmail, settings.supportPhone);
  // The handler keeps its own copy of the address, as `settings` refers to an object that
  // `Install` overwrites.
  ui::Button(col, "RulesLink", ui::Key("Help.RulesLink"), ui::ButtonKind::Quiet)
      .Width(840)
      .OnClick([url = settings.rulesUrl] { Link::Open(url); });
  ui::Button(col, "Continue", ui::Key("Help.Continue")).Width(840).OnClick([&help] { help.OnContinueClick(); });
  return support;
}
}  // namespace

// `canvasGroup` is declared before `support`, so the card exists when `Layout` fills it.
Help::Help(Node& parent) : canvasGroup(Card(parent)), support(Layout(canvasGroup, *this)) {}

void Help::OnClick() { Fades::Show(canvasGroup); }

void Help::OnContinueClick() { Fades::Hide(canvasGroup); }

}  // namespace spl
