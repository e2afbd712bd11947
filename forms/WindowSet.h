#pragma once
// The program's five windows, created once in their fixed order: the chooser
// first (the main window), then design 1, the About box, the read-me window
// and design 2. Their creation handlers run in that order.

namespace vcl {
class TApplication;
}

void CreateWindowSet(vcl::TApplication& application);
