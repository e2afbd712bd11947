#pragma once
// The About box: the program's name, version, icon, a credit line and a
// comment; OK closes it, Read Me opens the read-me window on top of it.

#include "platform/vcl/TBitBtn.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"

class TAboutBox : public vcl::TForm {
public:
    explicit TAboutBox(vcl::TComponent* owner);

    vcl::TPanel* Panel1;
    vcl::TBitBtn* OKButton;
    vcl::TImage* ProgramIcon;
    vcl::TLabel* ProductName;
    vcl::TLabel* Version;
    vcl::TLabel* CreditLabel;
    vcl::TLabel* Comments;
    vcl::TBitBtn* BitBtn1;

    void BitBtn1Click(vcl::TObject* Sender);
};

extern TAboutBox* AboutBox;
