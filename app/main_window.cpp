#include "app/main_window.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/about_window.h"
#include "app/desktop_targets.h"
#include "app/field_rules.h"
#include "app/melody_folders.h"
#include "app/midi_tools.h"
#include "app/window_shortcuts.h"
#include "base/text_ops.h"
#include "files/melody_file.h"
#include "keyentry/display_texts.h"
#include "keyentry/key_entry_state.h"
#include "keyentry/key_string.h"
#include "keyentry/painting_sleeper.h"
#include "keyentry/phone_status.h"
#include "notation/key_sequence.h"
#include "notation/melody_faults.h"
#include "sound/player/midi_play_thread.h"
#include "toolkit/application.h"
#include "toolkit/desktop_services.h"
#include "toolkit/toolkit_classes.h"

namespace quillora {
namespace {

// Both file dialogs offer the shipped melodies and the user's own by name.
void OfferMelodyFolders(TFileDialog& dialog,
                        const std::filesystem::path& programFolder) {
  dialog.SetPlaces({{"Melodies", MelodiesFolder(programFolder).string()},
                    {"My melodies", CurrentUserMelodiesFolder().string()}});
}

}  // namespace

void RegisterProgramClasses(ComponentRegistry& registry) {
  RegisterToolkitClasses(registry);
  registry.Register<TToneGen>("TToneGen");
}

TForm1::TForm1(TComponent* owner, const ComponentRegistry& registry,
               const char* layoutPath)
    : TForm(owner), programFolder_(ExecutableFolder()) {
  LoadFromResource(layoutPath, registry);
  BindControls();
  keyEntryView_ = std::make_unique<WindowKeyEntryView>(KeyEntryControls{
      .melody = Memo1,
      .keyList = Memo2,
      .secondsPerKey = Edit2,
      .beepsOn = CheckBox1,
      .status = Label4,
      .estimate = Label5,
      .gauge = CGauge1,
      .keypad = Image2,
      .unlitKeypad = Image_empty,
      .litKeypads = {Image_1, Image_2, Image_3, Image_4, Image_5, Image_6,
                     Image_7, Image_8, Image_9, Image_zv, Image_0, Image_rs},
      .beeper = ToneGen1,
      .timer = Timer2,
  });
  keyEntry_ =
      std::make_unique<KeyEntry>(*keyEntryView_, KeyString, PaintingSleeper());
  ConnectEvents();
  melodyTools_ = std::make_unique<MelodyTools>(*this);
  playFollow_ = std::make_unique<PlayFollow>(*Memo1);
  OpenToKeyboardAndScreenReaders();
}

void TForm1::BindControls() {
  Image1 = Bind<TImage>("Image1");
  SpeedButton1 = Bind<TSpeedButton>("SpeedButton1");
  SpeedButton2 = Bind<TSpeedButton>("SpeedButton2");
  SpeedButton3 = Bind<TSpeedButton>("SpeedButton3");
  SpeedButton4 = Bind<TSpeedButton>("SpeedButton4");
  Label1 = Bind<TLabel>("Label1");
  Label2 = Bind<TLabel>("Label2");
  SpeedButton5 = Bind<TSpeedButton>("SpeedButton5");
  SpeedButton6 = Bind<TSpeedButton>("SpeedButton6");
  Image2 = Bind<TImage>("Image2");
  Label3 = Bind<TLabel>("Label3");
  Label4 = Bind<TLabel>("Label4");
  Image_1 = Bind<TImage>("Image_1");
  Image_2 = Bind<TImage>("Image_2");
  Image_3 = Bind<TImage>("Image_3");
  Image_4 = Bind<TImage>("Image_4");
  Image_5 = Bind<TImage>("Image_5");
  Image_6 = Bind<TImage>("Image_6");
  Image_7 = Bind<TImage>("Image_7");
  Image_8 = Bind<TImage>("Image_8");
  Image_9 = Bind<TImage>("Image_9");
  Image_zv = Bind<TImage>("Image_zv");
  Image_0 = Bind<TImage>("Image_0");
  Image_rs = Bind<TImage>("Image_rs");
  Image_empty = Bind<TImage>("Image_empty");
  CGauge1 = Bind<TCGauge>("CGauge1");
  SpeedButton7 = Bind<TSpeedButton>("SpeedButton7");
  SpeedButton8 = Bind<TSpeedButton>("SpeedButton8");
  Label5 = Bind<TLabel>("Label5");
  SpeedButton9 = Bind<TSpeedButton>("SpeedButton9");
  SpeedButton10 = Bind<TSpeedButton>("SpeedButton10");
  SpeedButton11 = Bind<TSpeedButton>("SpeedButton11");
  Memo1 = Bind<TMemo>("Memo1");
  Memo2 = Bind<TMemo>("Memo2");
  Edit1 = Bind<TEdit>("Edit1");
  CheckBox1 = Bind<TCheckBox>("CheckBox1");
  Edit2 = Bind<TEdit>("Edit2");
  Edit3 = Bind<TEdit>("Edit3");
  ToneGen1 = Bind<TToneGen>("ToneGen1");
  Timer1 = Bind<TTimer>("Timer1");
  Timer2 = Bind<TTimer>("Timer2");
  OpenDialog1 = Bind<TOpenDialog>("OpenDialog1");
  SaveDialog1 = Bind<TSaveDialog>("SaveDialog1");
}

void TForm1::ConnectEvents() {
  using namespace std::placeholders;
  auto notify = [this](void (TForm1::*handler)(TComponent&)) {
    return [this, handler](TComponent& sender) { (this->*handler)(sender); };
  };
  OnShow = notify(&TForm1::FormShow);
  Memo1->OnChange = notify(&TForm1::Memo1Change);
  SpeedButton1->OnClick = notify(&TForm1::SpeedButton1Click);
  SpeedButton2->OnClick = notify(&TForm1::SpeedButton2Click);
  SpeedButton3->OnClick = notify(&TForm1::SpeedButton3Click);
  SpeedButton4->OnClick = notify(&TForm1::SpeedButton4Click);
  Label1->OnMouseDown = [this](TComponent& sender, MouseButton button, int x,
                               int y) {
    Label1MouseDown(sender, button, x, y);
  };
  SpeedButton5->OnClick = notify(&TForm1::SpeedButton5Click);
  SpeedButton6->OnClick = notify(&TForm1::SpeedButton6Click);
  SpeedButton7->OnClick = notify(&TForm1::SpeedButton7Click);
  SpeedButton8->OnClick = notify(&TForm1::SpeedButton8Click);
  SpeedButton9->OnClick = notify(&TForm1::SpeedButton9Click);
  SpeedButton10->OnClick = notify(&TForm1::SpeedButton10Click);
  SpeedButton11->OnClick = notify(&TForm1::SpeedButton11Click);
  Edit2->OnChange = notify(&TForm1::Edit2Change);
  Edit3->OnChange = notify(&TForm1::Edit3Change);
  Timer1->OnTimer = notify(&TForm1::Timer1Timer);
  Timer2->OnTimer = notify(&TForm1::Timer2Timer);
}

void TForm1::OpenToKeyboardAndScreenReaders() {
  for (const ButtonShortcut& shortcut : MainWindowShortcuts()) {
    TSpeedButton* button = Bind<TSpeedButton>(shortcut.control);
    button->SetAccessibleName(std::string(shortcut.name));
    button->SetHint(ShortcutHint(shortcut));
    for (const std::string_view keys : shortcut.keys) {
      button->AddShortcut(std::string(keys), [button] { button->Click(); });
    }
  }
  const std::vector<std::string> items = Memo1->MenuItems();
  const std::string importMidi(kImportMidiItem);
  if (std::find(items.begin(), items.end(), importMidi) != items.end()) {
    Memo1->AddShortcut(std::string(kImportMidiKeys), [this, importMidi] {
      Memo1->ChooseMenuItem(importMidi);
    });
    Memo1->SetMenuItemKeys(importMidi, std::string(kImportMidiKeys));
  }

  // The fields by the words beside them on the skin; Tab walks them in
  // reading order (the layout's tab order), and the melody keeps the
  // focus it has always had at the start.
  const struct {
    TControl* control;
    const char* name;
    const char* description;
  } named[] = {
      {Label1, "Title bar", "Drag it to move the window"},
      {Edit1, "Melody name", ""},
      {Edit3, "Tempo", "Beats per minute, 4 to 899"},
      {Label2, "Notes", ""},
      {Memo1, "Musical notation",
       "The melody: a length, a note and an octave for each note"},
      {Memo2, "Order pressing buttons",
       "The keys to press on the phone, note by note"},
      {Edit2, "Duration of viewing symbols",
       "Seconds each key is shown during key entry"},
      {CheckBox1, "Enable sound", "A beep as each key is shown"},
      {Label3, "Clock", ""},
      {Label4, "Phone display", ""},
      {Label5, "Time left", ""},
      {CGauge1, "Keys entered", ""},
      {Image1, "Quillora", ""},
      {Image2, "Keypad", ""},
      {Image_empty, "Keypad, no key lit", ""},
  };
  for (const auto& control : named) {
    control.control->SetAccessibleName(control.name);
    if (*control.description) {
      control.control->SetAccessibleDescription(control.description);
    }
  }
  const std::pair<TImage*, const char*> litKeys[] = {
      {Image_1, "1"}, {Image_2, "2"},  {Image_3, "3"}, {Image_4, "4"},
      {Image_5, "5"}, {Image_6, "6"},  {Image_7, "7"}, {Image_8, "8"},
      {Image_9, "9"}, {Image_zv, "*"}, {Image_0, "0"}, {Image_rs, "#"}};
  for (const auto& [picture, key] : litKeys) {
    picture->SetAccessibleName(std::string("Keypad, key ") + key + " lit");
  }
  Memo1->SetFocus();
}

void TForm1::FormShow(TComponent&) {
  // The window is exactly the skin; the lit-key pictures below fall outside.
  SetClientSize(Image1->Width(), Image1->Height());
  Memo1Change(*Memo1);
}

void TForm1::Memo1Change(TComponent&) {
  const MelodyReading reading = ReadMelody(Memo1->Text(), ProgramNoteTable());
  Label2->SetCaption(std::to_string(reading.sequence.noteCount));
  Memo2->SetText(reading.sequence.keys);
  if (melodyTools_) melodyTools_->MarkFaults(reading.faults);
}

void TForm1::SpeedButton3Click(TComponent&) {
  TApplication::Instance().Terminate();
}

void TForm1::SpeedButton4Click(TComponent&) {
  TApplication::Instance().Minimize();
}

void TForm1::Label1MouseDown(TComponent&, MouseButton, int, int) {
  StartWindowDrag();
}

void TForm1::Edit2Change(TComponent&) {
  if (const auto corrected = CorrectedSecondsPerKey(Edit2->Text())) {
    Edit2->SetText(*corrected);
  }
}

void TForm1::Edit3Change(TComponent&) {
  if (const auto corrected = CorrectedTempo(Edit3->Text())) {
    Edit3->SetText(*corrected);
  }
}

void TForm1::SpeedButton7Click(TComponent&) { keyEntry_->Start(); }

void TForm1::SpeedButton9Click(TComponent&) { keyEntry_->Pause(); }

void TForm1::SpeedButton8Click(TComponent&) { keyEntry_->Stop(); }

void TForm1::Timer2Timer(TComponent&) { keyEntry_->Tick(); }

void TForm1::Timer1Timer(TComponent&) {
  const bool paused = IsKeyEntryPaused(KeyString, Timer2->Enabled());
  Label4->SetCaption(NextPhoneStatus(Label4->Caption(), paused));
  const TimeOfDay now = timeOfDay_->Now();
  Label3->SetCaption(ClockText(now.hour, now.minute));
}

TForm1::~TForm1() { MyMidiPlayThread::StopAllPlayers(); }

// Play: a new player of its own for each press; an earlier one plays on.
// The note it plays is highlighted in Memo1; the last player started leads.
void TForm1::SpeedButton1Click(TComponent&) {
  // Owned here until it runs: a player that never starts (the tempo field
  // holds no number) is released with the handler.
  auto player = std::make_unique<MyMidiPlayThread>(
      true, PlayerEnvironment{.observer = &playFollow_->Observer()});
  PlayerThread = player->SharedControl();
  std::string melody = Memo1->Text();
  player->SetMelody(melody);
  playFollow_->Lead(PlayerThread, std::move(melody));
  player->SetTempo(StrToInt(Edit3->Text()));
  player->SetFreeOnTerminate(true);
  player->SetPriority(ThreadPriority::kTimeCritical);
  player->Start();
  player.release();  // frees itself when the melody is over
}

// Stop: the last player started ends after the note in progress; its
// highlight goes at once.
void TForm1::SpeedButton2Click(TComponent&) {
  playFollow_->Stop();
  if (PlayerThread && !PlayerThread->Finished()) PlayerThread->RequestStop();
}

// Open: the chosen melody file's title, notes and tempo replace the fields;
// setting them runs Memo1Change and Edit3Change.
void TForm1::SpeedButton5Click(TComponent&) {
  OpenDialog1->SetInitialDir(MelodiesFolder(ProgramFolder()).string());
  OfferMelodyFolders(*OpenDialog1, ProgramFolder());
  if (!OpenDialog1->Execute()) return;
  OpenMelodyFile(OpenDialog1->FileName());
}

// A file larger than a melody file may be, or a melody of more notes than
// the composer holds, is refused with its reason; the fields stay as they
// were.
void TForm1::OpenMelodyFile(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::file_size(path, error) > kMaxMelodyFileBytes && !error) {
    throw std::runtime_error("Cannot open " + path.string() +
                             ": it is larger than 16 MiB, the most a melody "
                             "file may take");
  }
  const MelodyFile melody = LoadMelodyFile(path);
  if (const std::optional<std::string> fault = TooManyNotes(melody.notes)) {
    throw std::runtime_error("Cannot open " + path.string() + ": " + *fault);
  }
  Edit1->SetText(melody.title);
  Memo1->SetText(melody.notes);
  Edit3->SetText(melody.tempo);
}

// Save: the title, the melody flattened to one line and the tempo go into
// the chosen file; a failure reaches the error box and leaves the file as it
// was. The dialog starts in the shipped melodies folder when the user may
// write there, else in the user's own, created for it.
void TForm1::SpeedButton6Click(TComponent&) {
  const std::string notes = FlattenMelodyText(Memo1->Text());
  SaveDialog1->SetInitialDir(
      PrepareSaveFolder(MelodiesFolder(ProgramFolder())).string());
  OfferMelodyFolders(*SaveDialog1, ProgramFolder());
  if (!SaveDialog1->Execute()) return;
  SaveMelodyFile(SaveDialog1->FileName(),
                 MelodyFile{Edit1->Text(), notes, Edit3->Text()});
}

void TForm1::SpeedButton10Click(TComponent&) {
  // Most Linux desktops have no viewer for the compiled help; the same pages
  // as plain HTML then open in the browser.
  const std::filesystem::path htmlContents =
      programFolder_ / kHtmlHelpFolder / kHtmlHelpContents;
  Desktop().OpenWithHandlerOr(
      (programFolder_ / kHelpFileName).string(),
      {std::begin(kHelpFileTypes), std::end(kHelpFileTypes)},
      htmlContents.string());
}

void TForm1::SpeedButton11Click(TComponent&) {
  ComponentRegistry registry;
  RegisterToolkitClasses(registry);
  // A fresh window for each showing, destroyed when the showing ends.
  TForm2 about(nullptr, registry);
  about.ShowModal();
}

}  // namespace quillora
