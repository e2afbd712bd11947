#pragma once
// The read-me window: three text files of the current folder on three
// tabbed pages, read once while the window is created.

#include "platform/vcl/components/TBitBtn.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/components/TMemo.h"
#include "platform/vcl/components/TTabbedNotebook.h"

class TReadMe : public vcl::TForm {
public:
    explicit TReadMe(vcl::TComponent* owner);

    vcl::TBitBtn* BitBtn1;
    vcl::TTabbedNotebook* TabbedNotebook1;
    vcl::TMemo* Intro;
    vcl::TMemo* Instruct;
    vcl::TMemo* Contact;

    void BitBtn1Click(vcl::TObject* Sender);
    void FormCreate(vcl::TObject* Sender);
};

extern TReadMe* ReadMe;
