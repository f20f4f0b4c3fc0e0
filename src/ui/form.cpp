#include "ui/form.h"

#include <algorithm>

#include "ui/backend.h"

namespace tarvik::ui {

namespace {

std::vector<Form*>& LiveForms() {
  static std::vector<Form*> forms;
  return forms;
}

}  // namespace

Form::Form(std::string name) : Control(nullptr, std::move(name), MakeFormPeer(this)) {
  LiveForms().push_back(this);
}

Form::~Form() {
  auto& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  ShowPeer(GetPeer(), false);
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

void Form::Close() {
  if (OnCloseQuery && !OnCloseQuery(this)) return;
  closed_ = true;
  Hide();
}

}  // namespace tarvik::ui
