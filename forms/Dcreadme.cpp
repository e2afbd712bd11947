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
    TabbedNotebook1->SetPageIndex(0);
    // The files are read in page order and the first one that fails ends the
    // loading: its error is the one reported, the later files are not even
    // opened, and their pages keep the built-in texts of the layout.
    Intro->LoadFromFile("Intro.Txt");
    Instruct->LoadFromFile("Instruct.Txt");
    Contact->LoadFromFile("Contact.Txt");
}

void TReadMe::BitBtn1Click(vcl::TObject*) {
    // OK has already set the modal result to OK by the time this runs, so a
    // modal showing ends with OK; shown modelessly the window is just hidden.
    Hide();
}
