/*
 * Implements KeyEntryView over the window's controls: each method forwards to the control held for
 * its role in KeyEntryControls, copied in at construction. Keypad painting copies a whole prepared
 * picture onto the displayed keypad, and ShowKeyDue turns a KeyDue into highlight lists for the
 * two memos, passing empty lists when there is none.
 */
#include "keyentry/window_key_entry_view.h"

#include <string>
#include <vector>

namespace quillora {

WindowKeyEntryView::WindowKeyEntryView(const KeyEntryControls& controls)
    : controls_(controls) {}

std::string WindowKeyEntryView::MelodyText() const {
  return controls_.melody->Text();
}

std::string WindowKeyEntryView::KeyListText() const {
  return controls_.keyList->Text();
}

std::string WindowKeyEntryView::SecondsPerKeyText() const {
  return controls_.secondsPerKey->Text();
}

bool WindowKeyEntryView::BeepsOn() const {
  return controls_.beepsOn->Checked();
}

void WindowKeyEntryView::SetStatus(std::string_view text) {
  controls_.status->SetCaption(std::string(text));
}

void WindowKeyEntryView::SetEstimate(std::string_view text) {
  controls_.estimate->SetCaption(std::string(text));
}

void WindowKeyEntryView::SetEstimateVisible(bool visible) {
  controls_.estimate->SetVisible(visible);
}

void WindowKeyEntryView::SetGaugeVisible(bool visible) {
  controls_.gauge->SetVisible(visible);
}

void WindowKeyEntryView::ResetGauge(int keyCount) {
  controls_.gauge->SetMinValue(0);
  controls_.gauge->SetMaxValue(keyCount);
  controls_.gauge->SetProgress(0);
}

void WindowKeyEntryView::AdvanceGauge() {
  controls_.gauge->SetProgress(controls_.gauge->Progress() + 1);
}

void WindowKeyEntryView::CopyKeypad(std::optional<KeypadKey> key) {
  // litKeypads is indexed by KeypadIndex, so it must be filled in KeypadKey order.
  const TImage& source =
      key ? *controls_.litKeypads[KeypadIndex(*key)] : *controls_.unlitKeypad;
  // The whole keypad: the same rectangle in both pictures.
  const TRect whole{0, 0, controls_.keypad->Width(),
                    controls_.keypad->Height()};
  controls_.keypad->Canvas().CopyRect(whole, source.Canvas(), whole);
}

void WindowKeyEntryView::RepaintKeypad() { controls_.keypad->Repaint(); }

void WindowKeyEntryView::ShowKeyDue(const KeyDue* due) {
  std::vector<TextHighlight> note, keys;
  // Both flags stay false without a KeyDue and are passed to SetHighlights with each memo's list.
  bool melodyUnchanged = false, keyListUnchanged = false;
  if (due) {
    const std::string melody = controls_.melody->Text();
    melodyUnchanged = due->melody.Unchanged(melody);
    // Find yields nothing once the memo's text no longer holds the note, and that memo then gets
    // no highlight.
    if (const auto span = due->melody.Find(melody, due->note)) {
      note.push_back(
          {span->offset, span->length, kEnteredNoteColor, std::nullopt});
    }
    const std::string keyList = controls_.keyList->Text();
    keyListUnchanged = due->keyList.Unchanged(keyList);
    if (const auto span = due->keyList.Find(keyList, due->note)) {
      keys.push_back(
          {span->offset, span->length, kEnteredNoteColor, std::nullopt});
      // The key due is highlighted only while its item is still held, since keyOffset is a byte of
      // the key list as START took it.
      keys.push_back({due->keyOffset, 1, kKeyDueColor, kKeyDueTextColor});
    }
  }
  // A null KeyDue reaches here with empty lists, so neither memo keeps a highlight; the melody's
  // goes on kKeyEntryHighlightLayer, apart from the player's layer 0.
  controls_.melody->SetHighlights(kKeyEntryHighlightLayer, note,
                                  melodyUnchanged);
  controls_.keyList->SetHighlights(0, keys, keyListUnchanged);
}

void WindowKeyEntryView::SetTone(int frequencyHz, int durationMs) {
  controls_.beeper->SetFrequency(frequencyHz);
  controls_.beeper->SetDuration(durationMs);
}

void WindowKeyEntryView::PlayTone() { controls_.beeper->Play(); }

bool WindowKeyEntryView::TimerEnabled() const {
  return controls_.timer->Enabled();
}

void WindowKeyEntryView::SetTimerEnabled(bool enabled) {
  controls_.timer->SetEnabled(enabled);
}

void WindowKeyEntryView::SetTimerInterval(int milliseconds) {
  controls_.timer->SetInterval(milliseconds);
}

}  // namespace quillora
