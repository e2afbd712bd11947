#pragma once
// Applies a read layout to a window: creates each control with its defaults,
// applies its properties, places it on its parent, binds the window's members
// and handlers by name. An unknown class, property, value, member or handler
// is an EReadError naming the layout, the line and the key; so are a named
// component the window does not bind and a handler the window registers that
// no line of the layout names.

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vcl {

class TForm;
class TComponent;
struct LayoutNode;

class LayoutLoader {
public:
    LayoutLoader(TForm& form, std::string layoutName) : form_(form), name_(std::move(layoutName)) {}
    void Load(const LayoutNode& root);

private:
    void ApplyProperties(TComponent& target, const LayoutNode& node);
    void CreateChildren(TComponent& parent, const LayoutNode& node);
    [[noreturn]] void Fail(int line, const std::string& key, const std::string& what) const;

    TForm& form_;
    std::string name_;
    // The named components created, with their lines, and the handler names
    // the layout's lines give.
    std::vector<std::pair<std::string, int>> created_;
    std::set<std::string> named_;
};

// The text of a layout resource ("Options" -> the file layouts/Options.layout).
std::string LayoutText(const std::string& layout);
// The same among the program's resources, where the back end keeps them
// (qt/LayoutResources.cpp); throws EReadError when there is none.
std::string ResourceLayoutText(const std::string& layout);
// Tests and fuzzing read layouts from elsewhere: `source` returns the text of
// a layout by name (or throws EReadError); an empty function restores the
// program's resources.
void SetLayoutSource(std::function<std::string(const std::string&)> source);

} // namespace vcl
