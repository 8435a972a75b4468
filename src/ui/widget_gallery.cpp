/*
 * Builds a four-page screen of sample widgets and connects their buttons and events to handlers.
 * The constructor creates the hidden canvas and the tab row, fills all four pages once, selects
 * page 0 and then fades the screen in; after that a tab click only changes which page is active.
 * The Build methods keep pointers to the widgets that must change later, and the On... handlers
 * use these pointers without a check, so a page has to be built before its handlers can run. The
 * three date wheels share one handler that reads them together.
 */
#include "ui/widget_gallery.h"

#include "app/shared/ui_fades.h"
#include "content/localization_manager.h"
#include "content/localized_text.h"
#include "engine/anim/ease.h"
#include "engine/render/shapes.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui.h"
#include "ui/custom_toggle.h"
#include "ui/widget_gallery_pictures.h"
#include "ui/widgets/flash.h"
#include "ui/widgets/hit_area.h"
#include "ui/widgets/masked_background.h"
#include "ui/widgets/player_sprite_sequence.h"
#include "ui/widgets/scroll_view_input_field.h"
#include "ui/widgets/shape_pictures.h"
#include "ui/widgets/sprite_sequence.h"
#include "ui/widgets/widget_settings.h"

namespace spl {

using namespace engine;

namespace {

constexpr float CARD_WIDTH = 960;

// A card of a page: the widget on the left (`show`), title, text and what
// follows on the right (`side`, a column).
struct Card {
  Node* node;
  Node* show;
  Node* side;
};

// `showWidth` also decides where the side column starts: 40 margin, the widget, then a gap of 40.
// With the default 300 the column starts at 380, which leaves 540 of the 960 for the texts and a
// button of 480. The show area is 60 lower than the card, so `height` has to allow for that.
Card MakeCard(Node& column, const char* name, const char* titleKey, const char* textKey, float height,
              float showWidth = 300) {
  auto card = ui::Panel(column, name).Size(CARD_WIDTH, height);
  Node& show = ui::Group(card, "Show").At(ui::Anchor::Left, {40, 0}).Size(showWidth, height - 60);
  auto side = ui::Column(card, {.spacing = 14, .align = TextAlign::UpperLeft}, "Side")
                  .Fill(showWidth + 80, 30, 40, 36);
  ui::Label(side, "Title", ui::Key(titleKey), TextStyle::Subhead).Align(TextAlign::UpperLeft);
  ui::Label(side, "Text", ui::Key(textKey), TextStyle::Caption).Align(TextAlign::UpperLeft);
  return {&card.Get(), &show, &side.Get()};
}

// The button of a card's side column.
ui::Ref<engine::Button> SideButton(Node& side, const char* name, const char* key) {
  // The spacer goes in before the button and after the title and text from MakeCard, so the button
  // is set apart from them. Anything added to the column later lands below the button.
  ui::Spacer(side);
  return ui::Button(side, name, ui::Key(key), ui::ButtonKind::Secondary).Width(480);
}

// Looks the text up at the moment of the call and returns a plain string, unlike ui::Key, which
// hands the key to the label. It serves the month wheel, whose items are strings. Without a
// localization manager the result is empty.
std::string Localized(const std::string& key) {
  LocalizationManager* texts = LocalizationManager::Instance();
  return texts ? texts->GetLocalizedString(key) : std::string();
}

// `month` counts from 0 (January) to 11 and indexes the table directly, so it must stay in that
// range; `year` is the full number. February is month 1: 2024 gives 29, 2023 gives 28, and 2000
// gives 29 because it divides by 400.
int DaysInMonth(int month, int year) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 1 && leap ? 29 : DAYS[month];
}

// Runs in the constructor's initializer list, because `canvasGroup` is a reference and must be
// bound before the body adds children to it. The group starts hidden so that nothing shows until
// Fades::Show at the end of the constructor.
Node& Layout(Scene& scene) {
  Canvas& canvas = CreateSceneCanvas(scene, "WidgetGallery");
  return ui::Group(canvas, "Screen").Hidden();
}

}  // namespace

WidgetGallery::WidgetGallery(Scene& scene) : canvasGroup(Layout(scene)) {
  ui::Label(canvasGroup, "Headline", ui::Key("Widgets.Headline"), TextStyle::Headline)
      .At(ui::Anchor::TopStretch, {0, -36})
      .Height(110);
  // The row is as wide as a card, and its tabs fill it exactly: four of 228 plus three gaps of 16
  // make 960. Another tab needs a smaller width.
  auto tabs = ui::Row(canvasGroup, {.spacing = 16}, "Tabs").At(ui::Anchor::Top, {0, -160}).Size(CARD_WIDTH, 150);
  static constexpr const char* TAB_KEYS[PAGE_COUNT] = {"Widgets.Page.Pictures", "Widgets.Page.Effects",
                                                       "Widgets.Page.Pickers", "Widgets.Page.Fields"};
  // The 334 keeps the pages clear of the tab row, which starts 160 from the top and is 150 high:
  // 160 + 150 + a gap of 24.
  Node& area = ui::Group(canvasGroup, "Pages").Fill(0, 24, 0, 334);
  for (int i = 0; i < PAGE_COUNT; ++i) {
    // The handler copies `i`, since the loop variable is gone by the time of a click, and keeps
    // `this`, so the gallery must stay at its address as long as its buttons can be clicked.
    pageButtons[static_cast<std::size_t>(i)] =
        &ui::Button(tabs, "Page" + std::to_string(i + 1), ui::Key(TAB_KEYS[i]), ui::ButtonKind::Quiet)
             .Width(228)
             .OnClick([this, i] { OnPageClick(i); })
             .Get();
    Node& p =  ui::Column(area, {.spacing = 14}, "Page" + std::to_string(i + 1));
    pages[static_cast<std::size_t>(i)] = &p;
  }
  BuildPictures(*pages[0]);
  BuildEffects(*pages[1]);
  BuildPickers(*pages[2]);
  BuildFields(*pages[3]);
  // Comes after the loop and the Build calls, because it goes through all pages and tab buttons.
  // It leaves one page active and colours the tabs before the fade makes the screen visible.
  OnPageClick(0);
  Fades::Show(canvasGroup);
}

// Sets every page and tab again instead of only the two that change, so a click on the current tab
// simply repeats its state. Pages are switched off, not destroyed: the tap count, the blend index
// and the chosen date outlast a change of page. `index` must be 0 to PAGE_COUNT - 1, or no page
// stays active.
void WidgetGallery::OnPageClick(int index) {
  const Theme& theme = Theme::Default();
  page = index;
  for (int i = 0; i < PAGE_COUNT; ++i) {
    const bool current = i == index;
    pages[static_cast<std::size_t>(i)]->SetActive(current);
    engine::Button& b = *pageButtons[static_cast<std::size_t>(i)];
    b.SetColor(current ? theme.accent : theme.panel);
    if (engine::Text* label = ui::LabelOf(b)) label->SetColor(current ? theme.accentText : theme.text);
  }
}

// ---------------------------------------------------------------- pictures

void WidgetGallery::BuildPictures(Node& p) {
  Card slides = MakeCard(p, "Slides", "Widgets.Slides.Title", "Widgets.Slides.Text", 270);
  SpriteSequence::Add(*slides.show, "SpriteSequence", gallery::Slides(), SLIDE_INTERVAL);

  Card players = MakeCard(p, "Players", "Widgets.Players.Title", "Widgets.Players.Text", 400);
  auto& figures = PlayerSpriteSequence::Add(*players.show, "PlayerSpriteSequence", gallery::PlayerFigures(),
                                            PLAYER_INTERVAL);
  // The widget takes a function that returns the ids, not a list. The ids 0 to 3 follow the order
  // of gallery::PlayerFigures, so id 2 belongs to the third sprite, the triangle.
  figures.playerColorIds = [] { return std::vector<int>{0, 1, 2, 3}; };
  auto legend = ui::Row(*players.side, {.spacing = 12}, "Legend").Height(130);
  static constexpr const char* COLOR_KEYS[] = {"Widgets.Color0", "Widgets.Color1", "Widgets.Color2", "Widgets.Color3"};
  // Four slots of 120 and three gaps of 12 take 516 of the side column's 540. The figures are
  // asked for at 80 texels, close to the 76 they are shown at, instead of shrinking the 240
  // default.
  for (int id = 0; id < 4; ++id) {
    Node& slot = ui::Group(legend, "Color" + std::to_string(id)).Size(120, 130);
    ui::Picture(slot, "Figure", gallery::PlayerFigure(id, 80)).At(ui::Anchor::Top).Size(76, 76);
    ui::Label(slot, "Name", ui::Key(COLOR_KEYS[id]), TextStyle::Caption)
        .At(ui::Anchor::BottomStretch)
        .Height(50)
        .Align(TextAlign::MiddleCenter)
        .Tint(Theme::Default().text);
  }

  Card blend = MakeCard(p, "Blend", "Widgets.Blend.Title", "Widgets.Blend.Text", 420);
  // Starts with figure 0 to agree with the initial `blendIndex_` of 0, so the first click blends
  // to figure 1 and not to the picture already showing.
  blendable = &BlendableImage::Add(*blend.show, "BlendableImage", gallery::PlayerFigure(0));
  SideButton(*blend.side, "BlendButton", "Widgets.Blend.Button").OnClick([this] { OnBlendClick(); });

  Card flip = MakeCard(p, "Flip", "Widgets.Flip.Title", "Widgets.Flip.Text", 420);
  auto cards = ui::Row(*flip.show, {.spacing = 20}, "Cards");
  // Two cards of 140 and the gap of 20 fill the show area's 300 exactly. The height of 204 keeps
  // nearly the proportions of the 220 by 320 card pictures.
  card = &DoubleSidedImage::Add(cards, "Card", gallery::CardBack(), gallery::CardFront());
  ui::Ref<Node>(card->rectTransform).Size(140, 204);
  auto& faceUp = DoubleSidedImage::Add(cards, "FaceUp", gallery::CardBack(), gallery::CardFront());
  ui::Ref<Node>(faceUp.rectTransform).Size(140, 204);
  // The constructor inside Add has already picked the back for the unturned node;
  // DoubleSidedImage::Update finds 180 degrees and switches this second card to its front. No
  // handler turns it, so it stays face up beside the one that flips.
  faceUp.rectTransform.SetRotationY(180);
  SideButton(*flip.side, "FlipButton", "Widgets.Flip.Button").OnClick([this] { OnFlipClick(); });
}

void WidgetGallery::OnBlendClick() {
  // Goes round the four figures: 0, 1, 2, 3 and back to 0. The index moves on at the click,
  // without waiting for a running blend to end.
  blendIndex_ = (blendIndex_ + 1) % 4;
  blendable->Blend(gallery::PlayerFigure(blendIndex_));
}

void WidgetGallery::OnFlipClick() {
  // Adds to the current angle instead of switching between 0 and 180, so the card keeps turning
  // the same way. From rest at 0 it turns to 180 and shows the front; the next click turns it on
  // to 360, which ShowsFront treats as 0, the back.
  DoRotateY(card->rectTransform, card->rectTransform.RotationY() + 180, 0.6).SetEase(Ease::InOutQuad);
}

// ----------------------------------------------------------------- effects

void WidgetGallery::BuildEffects(Node& p) {
  auto text = ui::Panel(p, "Letters").Size(CARD_WIDTH, 420);
  auto col = ui::Column(text, {.padding = 30, .spacing = 10});
  ui::Label(col, "Title", ui::Key("Widgets.Letters.Title"), TextStyle::Subhead);
  Node& holder = ui::Group(col, "Holder").Height(150);
  holder.Layout().flexibleWidth = 1;
  title = &UnderlaidText::Add(holder, "UnderlaidText", ui::Key("Widgets.Letters.Sample"));
  ui::Spacer(col);
  ui::Button(col, "ShowButton", ui::Key("Widgets.Letters.Button"), ui::ButtonKind::Secondary)
      .Width(480)
      .OnClick([this] { OnShowTextClick(); });

  Card burst = MakeCard(p, "Burst", "Widgets.Placeholder.Title", "Widgets.Placeholder.Text", 420);
  // The content is added before the placeholder, which therefore lies over it in the same area. It
  // starts inactive, and OnBurstClick reads that state to tell which of the two is showing.
  placeholderContent = &ui::Picture(*burst.show, "Content", gallery::PlayerFigure(2)).Fill(30, 30, 30, 30).Get();
  placeholderContent->SetActive(false);
  placeholder = &Placeholder::Add(*burst.show, "Placeholder", gallery::PlaceholderPicture());
  placeholder->image.SetActive(true);
  SideButton(*burst.side, "BurstButton", "Widgets.Placeholder.Button").OnClick([this] { OnBurstClick(); });

  Card flash = MakeCard(p, "Flash", "Widgets.Flash.Title", "Widgets.Flash.Text", 270);
  Image& star = ui::Picture(*flash.show, "Star", ShapePictures::Get(Shape::Star, 200))
                    .Fill(40, 10, 40, 10)
                    .Tint(Theme::Default().accent);
  Flash::Add(star);

  Card window = MakeCard(p, "Window", "Widgets.Window.Title", "Widgets.Window.Text", 400);
  // The mask takes no pointer hits; taps are the business of the hit area added last. The rim is a
  // child of the show area and not of the mask, so the mask does not clip it, and at 268 against
  // 260 it reaches 4 beyond the disc on each side and covers its edge.
  auto& mask = window.show->Add<Mask>("Mask");
  mask.SetSprite(Shapes::Disc(260));
  mask.SetType(ImageType::Sliced);
  mask.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {260, 260});
  mask.SetRaycastTarget(false);
  MaskedBackground::Add(mask, Shapes::VerticalGradient(Theme::Default().background, Theme::Default().backgroundBottom));
  ui::Picture(*window.show, "Rim", Shapes::RoundedOutline(130, 8))
      .With([](Node& n) { static_cast<Image&>(n).SetType(ImageType::Sliced); })
      .At(ui::Anchor::Center)
      .Size(268, 268)
      .Tint(Theme::Default().fieldBorder);
  HitArea::Add(*window.show, "HitArea").Events().click.Connect([this](PointerEvent&) { OnAreaClick(); });
  // The argument 0 matches the initial value of `taps`; OnAreaClick later replaces only this
  // argument.
  tapCount = &ui::Label(*window.side, "Count", ui::Key("Widgets.Window.Count", {0}), TextStyle::Body)
                  .Align(TextAlign::UpperLeft)
                  .Get();
}

void WidgetGallery::OnShowTextClick() { title->Show(); }

void WidgetGallery::OnBurstClick() {
  // The content's active state serves as the switch, so no separate flag has to be kept in step.
  if (placeholderContent->ActiveSelf()) {  // again: the stand-in comes back
    Fades::Hide(*placeholderContent);
    placeholder->image.SetActive(true);
    return;
  }
  // The callback runs later and needs only this node, so it captures the pointer by itself and not
  // the gallery. The content fades in once the placeholder's hiding is complete, not alongside it.
  Node* content = placeholderContent;
  placeholder->Hide(1.5).OnComplete([content] { Fades::Show(*content); });
}

void WidgetGallery::OnAreaClick() {
  ++taps;
  // Hands over a new argument instead of a finished string, so the label keeps its localized key.
  // A label without a LocalizedText is left as it is, though the tap still counts.
  if (LocalizedText* text = LocalizedTextOf(*tapCount)) text->SetArguments(std::vector<FormatArg>{taps});
}

// ----------------------------------------------------------------- pickers

void WidgetGallery::BuildPickers(Node& p) {
  auto dateCard = ui::Panel(p, "Date").Size(CARD_WIDTH, 720);
  auto col = ui::Column(dateCard, {.padding = 30, .spacing = 16});
  ui::Label(col, "Title", ui::Key("Widgets.Date.Title"), TextStyle::Subhead);
  ui::Label(col, "Text", ui::Key("Widgets.Date.Text"), TextStyle::Caption);
  auto row = ui::Row(col, {.spacing = 24}, "Pickers").Height(370);
  row->Layout().flexibleWidth = 1;
  day = &ScrollPickerUnrestricted::Add(row, "Day", {.width = 200});
  month = &ScrollPickerUnrestricted::Add(row, "Month", {.width = 340});
  year = &ScrollPickerRestricted::Add(row, "Year", {.width = 240});
  // The wheels report indexes from 0, so a value is its index plus the first entry: day index 13
  // is 14, month index 4 is May, and year index 70 is 1920 + 70 = 1990.
  std::vector<std::string> days, months, years;
  for (int d = 1; d <= 31; ++d) days.push_back(std::to_string(d));
  for (int m = 1; m <= 12; ++m) months.push_back(Localized("Widgets.Month" + std::to_string(m)));
  for (int y = FIRST_YEAR; y <= LAST_YEAR; ++y) years.push_back(std::to_string(y));
  day->Init(days);
  month->Init(months);
  year->Init(years);
  // Reset takes an index into the labels, so it follows Init. The date label below repeats the
  // same start date by hand (14, months[4], 1990); change both together.
  day->Reset(13);
  month->Reset(4);
  year->Reset(1990 - FIRST_YEAR);
  date = &ui::Label(col, "Value", ui::Key("Widgets.Date.Value", {14, months[4], 1990}), TextStyle::Body)
              .Align(TextAlign::MiddleCenter)
              .Bold()
              .Get();
  // Connected last, because OnDateSelected reads all three wheels and the `date` label. The casts
  // give the list one element type, since day and month are of another class than year.
  for (ScrollPicker* picker : {static_cast<ScrollPicker*>(day), static_cast<ScrollPicker*>(month),
                               static_cast<ScrollPicker*>(year)})
    picker->ItemSelected.Connect([this] { OnDateSelected(); });

  auto edges = ui::Panel(p, "Edges").Size(CARD_WIDTH, 600);
  auto edgeCol = ui::Column(edges, {.padding = 30, .spacing = 16});
  ui::Label(edgeCol, "Title", ui::Key("Widgets.Edges.Title"), TextStyle::Subhead);
  auto edgeRow = ui::Row(edgeCol, {.spacing = 40}, "Pickers").Height(420);
  edgeRow->Layout().flexibleWidth = 1;
  std::vector<std::string> numbers;
  for (int n = 1; n <= 10; ++n) numbers.push_back(std::to_string(n));
  struct Edge {
    const char* name;
    const char* key;
    int count, selected;
  };
  // `selected` is an index and must be below `count`. The three cases are the ends of a wheel and
  // a wheel with one entry: index 9 of 10 shows "10", index 0 shows "1", and the last has nothing
  // but "1". `count` may not exceed the ten strings in `numbers`.
  for (const Edge& e : {Edge{"Top", "Widgets.Edges.Top", 10, 9}, Edge{"Bottom", "Widgets.Edges.Bottom", 10, 0},
                        Edge{"Single", "Widgets.Edges.Single", 1, 0}}) {
    auto slot = ui::Column(edgeRow, {.spacing = 10}, e.name).Size(240, 420);
    ui::Label(slot, "Caption", ui::Key(e.key), TextStyle::Caption).Align(TextAlign::MiddleCenter).Height(50);
    auto& picker = ScrollPickerRestricted::Add(slot, "Picker", {.width = 200});
    picker.Init(std::vector<std::string>(numbers.begin(), numbers.begin() + e.count));
    picker.Reset(e.selected);
  }
}

void WidgetGallery::OnDateSelected() {
  const int y = FIRST_YEAR + year->SelectedItemIndex();
  // The limit is set before the day is read for the text below. The wheel keeps its 31 labels;
  // only the highest index allowed changes. For February 2000 the month index is 1, DaysInMonth
  // gives 29 and the limit becomes 28. The year matters too, which is why its wheel shares this
  // handler.
  day->SetMaxSelectedItemIndex(DaysInMonth(month->SelectedItemIndex(), y) - 1);
  if (LocalizedText* text = LocalizedTextOf(*date))
    text->SetArguments(std::vector<FormatArg>{day->SelectedItemIndex() + 1, month->itemLabels[static_cast<std::size_t>(
                                                                                 month->SelectedItemIndex())],
                                              y});
}

// ------------------------------------------------------------------ fields

void WidgetGallery::BuildFields(Node& p) {
  auto toggles = ui::Panel(p, "Toggles").Size(CARD_WIDTH, 420);
  auto col = ui::Column(toggles, {.padding = 30, .spacing = 20});
  ui::Label(col, "Title", ui::Key("Widgets.Toggles.Title"), TextStyle::Subhead);
  struct Switch {
    const char* name;
    const char* key;
    bool on;
  };
  // One switch starts off and one on, so both states can be seen at once; they are set
  // immediately, without going through a change. No handler is connected here.
  for (const Switch& s : {Switch{"Music", "Widgets.Toggles.Music", false}, Switch{"Voice", "Widgets.Toggles.Voice", true}}) {
    auto row = ui::Row(col, {.spacing = 30, .align = TextAlign::MiddleLeft}, s.name).Height(120);
    row->Layout().flexibleWidth = 1;
    ui::Label(row, "Label", ui::Key(s.key), TextStyle::Body).Width(640).Height(100).Align(TextAlign::MiddleLeft);
    // Reads the settings in force while the page is built, so they must be installed before the
    // gallery opens; RegisterWidgetScreens does this before it registers the screen.
    CustomToggle& toggle = CustomToggle::Add(row, "Toggle", WidgetSettings::Current().customToggle);
    toggle.SetIsOnImmediately(s.on);
  }

  auto form = ui::Panel(p, "Form").Size(CARD_WIDTH, 1000);
  auto formCol = ui::Column(form, {.padding = 30, .spacing = 16});
  ui::Label(formCol, "Title", ui::Key("Widgets.Form.Title"), TextStyle::Subhead);
  ui::Label(formCol, "Text", ui::Key("Widgets.Form.Text"), TextStyle::Caption);
  auto list = ui::List(formCol, "List");
  static constexpr const char* FIELD_KEYS[] = {"Widgets.Form.FirstName", "Widgets.Form.LastName",
                                               "Widgets.Form.Email",     "Widgets.Form.Town",
                                               "Widgets.Form.Game",      "Widgets.Form.Motto"};
  // The fields go into the list's content node, not the list itself. The 6 must equal the number
  // of entries in FIELD_KEYS.
  for (int i = 0; i < 6; ++i)
    ScrollViewInputField::Add(ui::Field(*list->Content(), "Field" + std::to_string(i + 1), ui::Key(FIELD_KEYS[i])));
}

}  // namespace spl
