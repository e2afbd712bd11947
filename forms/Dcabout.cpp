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
    ReadMe->Show();
}
