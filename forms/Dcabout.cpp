#include "forms/Dcabout.h"

#include "forms/Dcreadme.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(vcl::TComponent* owner) : TForm(owner, "TAboutBox", "Dcabout") {
    Member("Panel1", Panel1);
    Member("OKButton", OKButton);
    Member("ProgramIcon", ProgramIcon);
    Member("ProductName", ProductName);
    Member("Version", Version);
    Member("CreditLabel", CreditLabel);
    Member("Comments", Comments);
    Member("BitBtn1", BitBtn1);
    Handler("BitBtn1Click", &TAboutBox::BitBtn1Click);
}

void TAboutBox::BitBtn1Click(vcl::TObject*) {
    // The box is shown modally, but the read-me window was hidden when the
    // wait began, so it is not among the windows the wait disabled: it opens
    // usable on top of the box, which keeps waiting behind it.
    ReadMe->Show();
}
