/*
 * Gives a test scripted forms and one shared log of what their handlers did. A test calls Reset,
 * puts layout text into the table and installs the lookup, then has the application create a form.
 * Handlers called on that form append to the log, run a hook if one is set, and take their close
 * answers from shared variables. All this state is global to the test program, so it carries over
 * between test functions unless it is reset.
 */
#pragma once
// Small windows for the component tests. Their layouts come from a table the
// test fills, and every handler logs its name and runs the test's hook for
// it, if any.

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/LayoutLoader.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testforms {

inline std::map<std::string, std::string> layouts;
inline std::vector<std::string> events;
inline std::map<std::string, std::function<void()>> hooks;
inline std::vector<std::pair<std::string, std::string>> boxes;
inline vcl::TCloseAction closeAction = vcl::TCloseAction::caHide;
inline bool canClose = true;

// Leaves the layout table as it is: a layout stays until a test overwrites its entry.
inline void Reset() {
    events.clear();
    hooks.clear();
    boxes.clear();
    closeAction = vcl::TCloseAction::caHide;
    canClose = true;
}

// The table is searched at each request, so layouts may be filled in or replaced after this call.
inline void InstallLayoutTable() {
    vcl::SetLayoutSource([](const std::string& name) {
        auto it = layouts.find(name);
        if (it == layouts.end())
            throw vcl::EReadError("layout " + name + " not found");
        return it->second;
    });
}

class TTestForm : public vcl::TForm {
public:
    // The base receives a copy of the layout name before it is moved into the tag.
    TTestForm(vcl::TComponent* owner, std::string cls, std::string layout)
        : TForm(owner, cls, layout), tag_(std::move(layout)) {
        Handler("FormCreate", &TTestForm::FormCreate);
        Handler("FormClose", &TTestForm::FormClose);
        Handler("FormCloseQuery", &TTestForm::FormCloseQuery);
        Handler("Click", &TTestForm::Click);
        Handler("Click2", &TTestForm::Click2);
        Handler("Tick", &TTestForm::Tick);
    }
    void FormCreate(vcl::TObject*) { Run("FormCreate"); }
    void FormClose(vcl::TObject*, vcl::TCloseAction& a) {
        Run("FormClose");
        // Read after the hook has run, so a hook can still change the answer.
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
    // Logs before the hook runs, so entries a hook causes come after its own. A click on Main
    // gives the key "Main.Click".
    void Run(const std::string& what) {
        const std::string key = tag_ + "." + what;
        events.push_back(key);
        if (auto it = hooks.find(key); it != hooks.end())
            it->second();
    }
    std::string tag_;
};

// TEST_FORM(Main) defines class TMain, with layout name "Main", and a null pointer Main.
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
