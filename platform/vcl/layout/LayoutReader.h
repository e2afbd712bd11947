#pragma once
// Reads the text form of a stored layout into a tree, without creating
// anything: an indented tree of `object Name: TClass` ... `end` blocks with
// `Property = value` lines. Every node and property keeps its line number so
// that the loader can name the place of any later error.
//
//   object FrmOpts: TFrmOpts
//     Caption = 'Dalvo Clock'
//     BorderIcons = [biSystemMenu, biMinimize]
//     Font.Height = 13
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//   end
//
// A name is optional (`object TTabPage`). Strings are in single quotes, a
// doubled quote stands for one; #13#10 between pieces stands for a line break. Blank lines and
// lines starting with // are skipped.

#include "platform/vcl/layout/LayoutValue.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

struct LayoutProperty {
    std::string key;
    LayoutValue value;
    int line = 0;
};

struct LayoutNode {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<LayoutProperty> properties;
    std::vector<std::unique_ptr<LayoutNode>> children;
};

// Throws EReadError "<layout>, line N: ..." on any syntax error.
std::unique_ptr<LayoutNode> ReadLayout(std::string_view text, const std::string& layoutName);

} // namespace vcl
