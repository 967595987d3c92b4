// The About window's design and its one handler.
#include "Unit2.h"

// Lays out the About window and its text in the constructor and closes it when it loses
// activation; N2Click of the main window shows it through this pointer, null until PlatonicMain
// has the form created.
TForm2* Form2 = nullptr;

TForm2::TForm2() {
  Caption = "О программе...";
  Left = 192;
  Top = 133;
  Width = 300;
  Height = 130;
  Position = TPosition::poDesigned;
  BorderIcons = biSystemMenu;
  Color = clBtnFace;

  Memo1.Left = 0;
  Memo1.Top = 0;
  Memo1.Width = 289;
  Memo1.Height = 100;
  Memo1.Color = clLime;
  Memo1.Font = TFont{"Arial", -11, true, RUSSIAN_CHARSET, clBlue};
  Memo1.ReadOnly = true;
  Memo1.Enabled = false;
  Memo1.Lines = {
      "Демонстрационная программа по геометрии.",
      "Тема: Многогранники. Платоновы тела.",
      "Учебное заведение: —",
      "Факультет: —",
      "Группа: —",
      "Автор: —",
      "Год: —",
  };

  OnDeactivate = [this](TObject* sender) { FormDeactivate(sender); };
}

// Closes through the global rather than this, so Form2 must already point to the window being
// deactivated.
void TForm2::FormDeactivate(TObject* /*Sender*/) { Form2->Close(); }
