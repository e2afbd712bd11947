#include "forms/Dcreadme.h"

TReadMe* ReadMe = nullptr;

TReadMe::TReadMe(vcl::TComponent* owner) : TForm(owner, "TReadMe", "Dcreadme") {
    Member("BitBtn1", BitBtn1);
    Member("TabbedNotebook1", TabbedNotebook1);
    Member("Intro", Intro);
    Member("Instruct", Instruct);
    Member("Contact", Contact);
    Handler("BitBtn1Click", &TReadMe::BitBtn1Click);
    Handler("FormCreate", &TReadMe::FormCreate);
}

void TReadMe::FormCreate(vcl::TObject*) {
    // The first file that fails ends the loading; later files are not opened.
    TabbedNotebook1->SetPageIndex(0);
    Intro->LoadFromFile("Intro.Txt");
    Instruct->LoadFromFile("Instruct.Txt");
    Contact->LoadFromFile("Contact.Txt");
}

void TReadMe::BitBtn1Click(vcl::TObject*) {
    Hide();
}
