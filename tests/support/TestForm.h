/*
 * Lets a test script a window from outside. The test fills `layouts`, installs the table as the
 * layout source and creates a TEST_FORM window, whose constructor looks up the same entry to
 * decide what to bind. Handlers report to `events`, and `hooks`, `closeAction` and `canClose`
 * steer what they do. This state is global to the test program, so one case's log and hooks reach
 * the next unless Reset is called between them.
 */
#pragma once
// Small windows for the component tests. Their layouts come from a table the
// test fills, and every handler logs its name and runs the test's hook for
// it, if any.

#include "platform/vcl/components/LayoutLoader.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/layout/Exceptions.h"

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace testforms {

inline std::map<std::string, std::string> layouts;
inline std::vector<std::string> events;
inline std::map<std::string, std::function<void()>> hooks;
inline std::vector<std::pair<std::string, std::string>> boxes;
inline vcl::TCloseAction closeAction = vcl::TCloseAction::caHide;
inline bool canClose = true;

// Leaves `layouts` and the window pointers as they are; a test replaces those itself.
inline void Reset() {
    events.clear();
    hooks.clear();
    boxes.clear();
    closeAction = vcl::TCloseAction::caHide;
    canClose = true;
}

// The table is searched at each request, so entries added after this call are found too.
inline void InstallLayoutTable() {
    vcl::SetLayoutSource([](const std::string& name) {
        auto it = layouts.find(name);
        if (it == layouts.end())
            throw vcl::EReadError("layout " + name + " not found");
        return it->second;
    });
}

// The window binds what its layout names, as a window written for that
// layout would: each named component to a member, and those of its handlers
// the layout's lines name.
class TTestForm : public vcl::TForm {
public:
    TTestForm(vcl::TComponent* owner, std::string cls, std::string layout)
        : TForm(owner, cls, layout), tag_(std::move(layout)) {
        const auto it = layouts.find(tag_);
        const std::string text = it == layouts.end() ? "" : it->second;
        static const std::regex component(R"(\n\s*object (\w+):)");
        // The newline in front skips the window's own `object` line when it opens the text. A
        // std::map slot keeps its address as others are added, so the references given to Member
        // stay valid.
        for (std::sregex_iterator m(text.begin(), text.end(), component), end; m != end; ++m)
            Member((*m)[1].str(), bound_[(*m)[1].str()]);
        // `OnClick = Click2` yields Click2, whatever the event is called.
        static const std::regex handler(R"(\bOn\w+ = (\w+))");
        std::set<std::string> named;
        for (std::sregex_iterator m(text.begin(), text.end(), handler), end; m != end; ++m)
            named.insert((*m)[1].str());
        auto bind = [&](const std::string& name, auto method) {
            if (named.count(name))
                Handler(name, method);
        };
        bind("FormCreate", &TTestForm::FormCreate);
        bind("FormClose", &TTestForm::FormClose);
        bind("FormCloseQuery", &TTestForm::FormCloseQuery);
        bind("Click", &TTestForm::Click);
        bind("Click2", &TTestForm::Click2);
        bind("Tick", &TTestForm::Tick);
    }
    void FormCreate(vcl::TObject*) { Run("FormCreate"); }
    void FormClose(vcl::TObject*, vcl::TCloseAction& a) {
        // The hook runs first, so it can still change `closeAction` for this very close.
        Run("FormClose");
        a = closeAction;
    }
    void FormCloseQuery(vcl::TObject*, bool& c) {
        Run("FormCloseQuery");
        c = canClose;
    }
    void Click(vcl::TObject*) { Run("Click"); }
    void Click2(vcl::TObject*) { Run("Click2"); }
    void Tick(vcl::TObject*) { Run("Tick"); }

private:
    // Logs before running the hook, so events the hook causes follow their cause. Keys look like
    // `Main.Click`.
    void Run(const std::string& what) {
        const std::string key = tag_ + "." + what;
        events.push_back(key);
        if (auto it = hooks.find(key); it != hooks.end())
            it->second();
    }
    std::string tag_;
    std::map<std::string, vcl::TComponent*> bound_;
};

// TEST_FORM(Main) makes class TMain with layout `Main`, and a null pointer `Main`.
#define TEST_FORM(Name)                                                                            \
    class T##Name : public TTestForm {                                                             \
    public:                                                                                        \
        explicit T##Name(vcl::TComponent* owner) : TTestForm(owner, "T" #Name, #Name) {}           \
    };                                                                                             \
    inline T##Name* Name = nullptr;

TEST_FORM(Main)
TEST_FORM(Other)
TEST_FORM(Third)

} // namespace testforms
