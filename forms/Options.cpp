/*
 * Lets the user pick one of the two clock designs and shows it in place of the chooser. The choice
 * is held in the two radio buttons alone and is read when Button1 is clicked.
 */
#include "forms/Options.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "forms/Dcreadme.h"

TFrmOpts* FrmOpts = nullptr;

TFrmOpts::TFrmOpts(vcl::TComponent* owner) : TForm(owner, "TFrmOpts", "Options") {
    Member("Image1", Image1);
    Member("RadioGroup1", RadioGroup1);
    Member("Button1", Button1);
    Member("BitBtn1", BitBtn1);
    Member("BitBtn2", BitBtn2);
    Member("RB2", RB2);
    Member("RB1", RB1);
    Member("Label1", Label1);
    Handler("FormCreate", &TFrmOpts::FormCreate);
    Handler("RB1Click", &TFrmOpts::RB1Click);
    Handler("RB2Click", &TFrmOpts::RB2Click);
    Handler("Button1Click", &TFrmOpts::Button1Click);
    Handler("BitBtn2Click", &TFrmOpts::BitBtn2Click);
}

void TFrmOpts::FormCreate(vcl::TObject*) {
    // Preselects the first design, so Button1Click finds a choice even if the user touches neither
    // button.
    RB1->SetChecked(true);
}

// Both click handlers set both buttons, which keeps exactly one checked.
void TFrmOpts::RB1Click(vcl::TObject*) {
    RB1->SetChecked(true);
    RB2->SetChecked(false);
}

void TFrmOpts::RB2Click(vcl::TObject*) {
    RB1->SetChecked(false);
    RB2->SetChecked(true);
}

void TFrmOpts::Button1Click(vcl::TObject*) {
    // The chooser is hidden before the clock window is shown.
    Hide();
    if (RB1->Checked())
        Design1->Show();
    else
        Design2->Show();
}

void TFrmOpts::BitBtn2Click(vcl::TObject*) {
    // Modal here, so the chooser waits until the read-me window is finished, whereas the clock
    // windows open it with Show.
    ReadMe->ShowModal();
}
