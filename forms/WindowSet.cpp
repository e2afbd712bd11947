/*
 * Creates the five forms up front, so that their handlers can show one another through the global
 * pointers; the chooser comes first, as the VCL makes the first form created the main one.
 */
#include "forms/WindowSet.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "forms/Dcabout.h"
#include "forms/Dcreadme.h"
#include "forms/Options.h"
#include "platform/vcl/components/TApplication.h"

void CreateWindowSet(vcl::TApplication& application) {
    application.CreateForm(FrmOpts);
    application.CreateForm(Design1);
    application.CreateForm(AboutBox);
    application.CreateForm(ReadMe);
    application.CreateForm(Design2);
}
