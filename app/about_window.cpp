/*
 * Builds the about window from its stored layout, binds its picture, its label and its four
 * buttons by name, and routes each event to a handler of TForm2. Showing the window sizes it to
 * the picture, and pressing on the picture drags the window. OK closes the window, and the other
 * three buttons hand their addresses to the desktop.
 */
#include "app/about_window.h"

#include <stdexcept>
#include <string>

#include "app/desktop_targets.h"
#include "toolkit/desktop_services.h"

namespace quillora {

TForm2::TForm2(TComponent* owner, const ComponentRegistry& registry,
               const char* layoutPath)
    : TForm(owner) {
  LoadFromResource(layoutPath, registry);
  Image1 = Bind<TImage>("Image1");
  Label3 = Bind<TLabel>("Label3");
  SpeedButton1 = Bind<TSpeedButton>("SpeedButton1");
  SpeedButton2 = Bind<TSpeedButton>("SpeedButton2");
  SpeedButton3 = Bind<TSpeedButton>("SpeedButton3");
  SpeedButton4 = Bind<TSpeedButton>("SpeedButton4");

  // Turns a member handler into the callback a control's event takes. Each callback captures this,
  // so it calls the handler on this window.
  auto notify = [this](void (TForm2::*handler)(TComponent&)) {
    return [this, handler](TComponent& sender) { (this->*handler)(sender); };
  };
  OnShow = notify(&TForm2::FormShow);
  Image1->OnMouseDown = [this](TComponent& sender, MouseButton button, int x,
                               int y) {
    Image1MouseDown(sender, button, x, y);
  };
  SpeedButton1->OnClick = notify(&TForm2::SpeedButton1Click);
  SpeedButton2->OnClick = notify(&TForm2::SpeedButton2Click);
  SpeedButton3->OnClick = notify(&TForm2::SpeedButton3Click);
  SpeedButton4->OnClick = notify(&TForm2::SpeedButton4Click);

  // By keyboard: Esc closes, as OK does; screen readers name the buttons.
  AddShortcut("Esc", [this] { Close(); });
  SpeedButton1->SetAccessibleName("OK");
  SpeedButton2->SetAccessibleName("Maker's web site");
  SpeedButton3->SetAccessibleName("Write to support");
  SpeedButton4->SetAccessibleName("Melody collection");
  Image1->SetAccessibleName("About Quillora");
  Label3->SetAccessibleName("Version");
}

void TForm2::FormShow(TComponent&) {
  // The window takes the picture's width and height on each showing, so the picture fills it
  // exactly.
  SetClientSize(Image1->Width(), Image1->Height());
}

void TForm2::Image1MouseDown(TComponent&, MouseButton, int, int) {
  StartWindowDrag();
}

void TForm2::SpeedButton1Click(TComponent&) { Close(); }

void TForm2::SpeedButton2Click(TComponent&) {
  Desktop().Open(std::string(kMakerWebSite));
}

void TForm2::SpeedButton3Click(TComponent&) {
  Desktop().Open(std::string(kSupportMail));
}

void TForm2::SpeedButton4Click(TComponent&) {
  Desktop().Open(std::string(kMelodyCollection));
}

}  // namespace quillora
