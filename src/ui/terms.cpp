/*
 * Builds the consent screen and leads on to the next scene once every box is ticked. The
 * constructor creates the hidden group, fills it with boxes, document cards and the next button,
 * then fades it in. Each box change re-evaluates all boxes and shows or hides the next button. A
 * tap on it checks the boxes again, stores the consent and switches scene behind the fade.
 */
#include "ui/terms.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/custom_player_prefs.h"
#include "app/shared/ui_fades.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "ui/menu_settings.h"
#include "ui/text_list.h"

namespace spl {

using namespace engine;

namespace {

Node& Screen(Scene& scene) {
  Canvas& canvas = CreateSceneCanvas(scene, scenes::Terms);
  Node& group = ui::Group(canvas, "Screen").Hidden();
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 1560);
  auto col = ui::Column(card, {.padding = 60, .spacing = 30});
  ui::Label(col, "Headline", ui::Key("Terms.Headline"), TextStyle::Headline).Height(110);
  ui::Label(col, "Text", ui::Key("Terms.Text")).Height(200);
  return group;
}

// The path follows the names given in Screen, where the column keeps its default one.
Node& Col(Node& group) { return *group.Find("Card/Column"); }

// A full-screen card with the document's title, its text and a close button.
Node& Document(Node& group, const MenuSettings::TermsToggle& entry, std::size_t index, Terms& terms) {
  // Wider than the terms' card: the long German titles keep their size.
  auto card = ui::Panel(group, "Document" + std::to_string(index)).At(ui::Anchor::Top, {0, -210}).Size(1020, 1560);
  // Starts hidden; the card is added to the group after the terms' card and covers it when faded
  // in.
  card.Hidden();
  auto col = ui::Column(card, {.spacing = 30, .pad = engine::Padding{30, 30, 40, 50}});
  ui::Label(col, "Title", ui::Key(entry.titleLocalizationKey), TextStyle::Headline).Wrap(false).BestFit(80).Height(110);
  auto list = TextList(col, "List");
  ListText(list, "Text", ui::Key(entry.textLocalizationKey));
  // The click handler outlives this function, so it captures the node itself and not the local
  // handle `card`.
  Node& panel = card;
  ui::Button(col, "Close", ui::Key("Terms.Close"), ui::ButtonKind::Quiet).Width(840).OnClick([&terms, &panel] {
    terms.OnTermsCloseClick(panel);
  });
  return card;
}

}  // namespace

// `nextButton` is initialised by BuildToggles, which already uses `canvasGroup` and fills
// `toggles` and `documents`; it must stay declared after all three.
Terms::Terms(Scene& scene)
    : canvasGroup(Screen(scene)),
      nextButton(BuildToggles()) {
  Fades::Show(canvasGroup);
}

Button& Terms::BuildToggles() {
  const MenuSettings& settings = MenuSettings::Current();
  Node& col = Col(canvasGroup);
  for (std::size_t i = 0; i < settings.termsToggles.size(); ++i) {
    const auto& entry = settings.termsToggles[i];
    // The box over the whole width (the long German words need it), the
    // way to its document under it on the right.
    auto entryCol = ui::Column(col, {.spacing = 4, .align = TextAlign::UpperRight}, "Toggle" + std::to_string(i));
    // With a document the entry needs 150 for the box, 4 for the gap and 100 for the button, 254
    // in all, which fits in 260.
    entryCol.Height(entry.HasDocument() ? 260 : 150);
    auto box = ui::Checkbox(entryCol, "Check", ui::Key(entry.toggleLocalizationKey)).Size(840, 150);
    box.OnChange([this](bool) { OnToggleValueChanged(); });
    toggles.push_back(&box.Get());
    Node* document = nullptr;
    if (entry.HasDocument()) {
      document = &Document(canvasGroup, entry, i, *this);
      ui::Button(entryCol, "Read", ui::Key("Terms.Read"), ui::ButtonKind::Quiet).Size(480, 100).OnClick([this, document] {
        OnTermsClick(*document);
      });
    }
    // Entries without a document push null, so `documents[i]` still belongs to `toggles[i]`.
    documents.push_back(document);
  }
  ui::Spacer(col);
  Button& next = ui::Button(col, "Next", ui::Key("Terms.Next")).Width(840).OnClick([this] { OnNextClick(); });
  // Sets the start state without looking at the boxes; from then on only a toggle change alters
  // it.
  Fades::Init(next, settings.termsNextShownAtStart);
  return next;
}

// True for an empty list, so a configuration without entries does not block OnNextClick.
bool Terms::AllTogglesOn() const {
  for (const Toggle* t : toggles)
    if (!t->IsOn()) return false;
  return true;
}

void Terms::OnToggleValueChanged() {
  if (AllTogglesOn()) Fades::Show(nextButton);
  else Fades::Hide(nextButton);
}

void Terms::OnTermsClick(Node& terms) { Fades::Show(terms); }

void Terms::OnTermsCloseClick(Node& terms) { Fades::Hide(terms); }

void Terms::OnNextClick() {
  // Needed because the button can be visible with boxes open, either from the start by
  // configuration or while it is still fading out.
  if (!AllTogglesOn()) return;
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  // Stops a second tap from starting another switch during the fade.
  canvasGroup.SetInteractable(false);
  GameManager& manager = *GameManager::Instance();
  manager.SwitchActiveScene(manager.IsOffline ? scenes::TutorialSelection : scenes::AccountManagement, true,
                            Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
