#pragma once
// The design chooser: the main window. It greets the user, runs the chosen
// clock design, opens the read-me window and ends the program.

#include "platform/vcl/components/TBitBtn.h"
#include "platform/vcl/components/TButton.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/components/TImage.h"
#include "platform/vcl/components/TLabel.h"
#include "platform/vcl/components/TRadioButton.h"
#include "platform/vcl/components/TRadioGroup.h"

class TFrmOpts : public vcl::TForm {
public:
    explicit TFrmOpts(vcl::TComponent* owner);

    vcl::TImage* Image1;
    vcl::TRadioGroup* RadioGroup1;
    vcl::TButton* Button1;
    vcl::TBitBtn* BitBtn1;
    vcl::TBitBtn* BitBtn2;
    vcl::TRadioButton* RB2;
    vcl::TRadioButton* RB1;
    vcl::TLabel* Label1;

    void FormCreate(vcl::TObject* Sender);
    void RB1Click(vcl::TObject* Sender);
    void RB2Click(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);
    void BitBtn2Click(vcl::TObject* Sender);
};

extern TFrmOpts* FrmOpts;
