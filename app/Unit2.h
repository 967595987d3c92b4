// The About window: a short description of the program in a read-only text box.
#pragma once

#include "platform/Forms.h"

class TForm2 : public TForm {
public:
  TForm2();

  TMemo Memo1{*this};

  void FormDeactivate(TObject* Sender);
};

extern TForm2* Form2;
