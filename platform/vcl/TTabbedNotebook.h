#pragma once
// A notebook of pages with a row of tabs.

#include "platform/vcl/TControl.h"

namespace vcl {

class TTabPage : public TControl {
public:
    explicit TTabPage(TComponent* owner);
};

class TTabbedNotebook : public TControl {
public:
    explicit TTabbedNotebook(TComponent* owner);
    int PageIndex() const { return pageIndex_; }
    void SetPageIndex(int i) { pageIndex_ = i; }
    void InsertChild(TComponent* child) override;

private:
    int pageIndex_ = 0;
    TFont tabFont_;
};

} // namespace vcl
