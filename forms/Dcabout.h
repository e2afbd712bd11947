#pragma once
// The About box: the program's name, version, icon, a credit line and a
// comment; OK closes it, Read Me opens the read-me window on top of it.

#include "platform/vcl/components/TBitBtn.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/components/TImage.h"
#include "platform/vcl/components/TLabel.h"
#include "platform/vcl/components/TPanel.h"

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
