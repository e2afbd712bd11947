/*
 * Declares a text control that holds its text as one string, which the layout or SetText replaces
 * as a whole.
 */
#pragma once
// A multi-line text box.

#include "platform/vcl/TControl.h"

namespace vcl {

class TMemo : public TControl {
public:
    explicit TMemo(TComponent* owner);
    const std::string& Text() const { return text_; }
    void SetText(const std::string& t) { text_ = t; }
    void LoadFromFile(const std::string& name);
    bool TakesText() const override { return true; }

private:
    std::string text_;
};

} // namespace vcl
