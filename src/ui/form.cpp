#include "ui/form.h"

#include <algorithm>

#include "ui/driver.h"
#include "ui/guarded.h"
#include "ui/scale.h"

namespace tarvik::ui {

namespace {

std::vector<Form*>& LiveForms() {
  static std::vector<Form*> forms;
  return forms;
}

}  // namespace

Form::Form(std::string name) : Control(nullptr, std::move(name), CurrentDriver().MakeFormPeer(this)) {
  LiveForms().push_back(this);
}

Form::~Form() {
  auto& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  CurrentDriver().ShowPeer(GetPeer(), false);
}

std::vector<Form*> Form::AllForms() { return LiveForms(); }

Form* Form::FindByCaption(const std::string& caption) {
  for (Form* f : LiveForms()) {
    if (f->Caption() == caption) return f;
  }
  return nullptr;
}

void Form::SetFormStyle(FormStyle style) {
  formStyle_ = style;
  ApplyFormStyle();
}

int Form::Width() const { return ClientWidth(); }
int Form::Height() const { return ClientHeight(); }

void Form::SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
void Form::SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
void Form::SetClientSize(int w, int h) { SetBounds(Left(), Top(), w, h); }

void Form::SetCaption(const std::string& caption) {
  caption_ = caption;
  CurrentDriver().ApplyCaption(*this);
}

void Form::SetBorderStyle(BorderStyle style) {
  borderStyle_ = style;
  CurrentDriver().ApplyBorderStyle(*this);
  ApplyBorderHints();
}

void Form::SetOwner(Form* owner) {
  owner_ = owner;
  ApplyBorderHints();
}

void Form::SetColor(Color color) {
  CurrentDriver().SetPeerColor(GetPeer(), color);
  Invalidate();
}

void Form::SetIcon(const Picture& icon) {
  icon_ = icon;
  if (icon_.Empty()) return;
  CurrentDriver().SetIcon(*this, icon_);
}

void Form::SetWindowClass(const std::string& name) { CurrentDriver().SetWindowClass(*this, name); }

void Form::SetDialogKeys(bool on) { CurrentDriver().SetDialogKeys(*this, on); }

void Form::WindowMoved(int left, int top) { NotePlace(left, top); }

void Form::SetBounds(int left, int top, int width, int height) {
  Control::SetBounds(left, top, width, height);
  CurrentDriver().PlaceFormWindow(*this);
}

void Form::Show() {
  closed_ = false;
  Driver& driver = CurrentDriver();
  if (!placed_) {
    placed_ = true;
    if (position_ == FormPosition::poScreenCenter) {
      // The one rule for every window centred on the screen: the whole window, frame and
      // all, in the middle of the first screen, as the system centres its own dialogs; the
      // client area alone would sit lower by half the caption. (The screen's pixels; the
      // form keeps its place in the layout's.)
      int sx, sy, sw, sh, outerW, outerH;
      driver.ScreenArea(&sx, &sy, &sw, &sh);
      driver.OuterSize(*this, &outerW, &outerH);
      SetBounds((sx + (sw - outerW) / 2) / Scale(), (sy + (sh - outerH) / 2) / Scale(), ClientWidth(), ClientHeight());
    }
  }
  driver.ShowFormWindow(*this);
}

void Form::Hide() { CurrentDriver().HideFormWindow(*this); }

bool Form::Showing() const { return CurrentDriver().FormWindowShowing(*this); }

void Form::ShowModal() {
  Driver& driver = CurrentDriver();
  driver.BeginModal(*this);
  Show();
  // Bounded waits: a close from a timer callback does not wake a wait for the next event.
  // Only closing ends it (or the program being told to quit): a minimised box is not shown,
  // but still waits for its answer.
  while (!closed_ && driver.HandleEvents(0.1)) {
  }
  driver.EndModal(*this);
}

bool Form::SendKeyUp(int key) {
  if (!OnKeyUp) return false;
  Guarded([this, key] { OnKeyUp(this, key, 0); });
  return true;
}

std::uintptr_t Form::NativeWindowId() const { return CurrentDriver().NativeWindowId(*this); }

bool Form::IsOnScreen() const { return CurrentDriver().IsOnScreen(*this); }

bool Form::IsStayOnTopOnScreen() const { return CurrentDriver().IsStayOnTopOnScreen(*this); }

void Form::ApplyFormStyle() { CurrentDriver().ApplyStayOnTop(*this); }

void Form::ApplyBorderHints() { CurrentDriver().ApplyFrameHints(*this); }

void Form::Close() {
  if (OnCloseQuery && !OnCloseQuery(this)) return;
  closed_ = true;
  Hide();
}

}  // namespace tarvik::ui
