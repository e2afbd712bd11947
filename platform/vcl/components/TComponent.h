#pragma once
// The base of every component: a name, an owner that destroys it, and the
// table of properties a stored layout may set.
//
// Ownership: a component destroys the components it owns when it is
// destroyed itself, the last created first, so that a control always goes
// before the control it was placed on.

#include "platform/vcl/components/Types.h"
#include "platform/vcl/layout/LayoutValue.h"

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vcl {

class TComponent;

// A handler method of a window, as the window registered it by name.
using AnyHandler = std::variant<TNotifyEvent, TCloseEvent, TCloseQueryEvent, TMPBtnEvent,
                                TGaugeSeekEvent, TDropFileEvent>;

// What a property setter may need from the layout being read.
struct LoadContext {
    std::function<const AnyHandler*(const std::string&)> findHandler;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;
    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    TComponent* FindComponent(const std::string& name) const;

    // Stored-layout support. SetProperty throws EReadError for a key the
    // class does not have or a value it cannot take.
    void SetProperty(const std::string& key, const LayoutValue& value, const LoadContext& ctx);
    // A nested object of the layout becomes part of this one (a control's
    // parent, a menu's item). Components that hold nothing refuse.
    virtual void InsertChild(TComponent* child);
    // Runs once all properties and children of this component have been read.
    virtual void Loaded() {}

protected:
    using Setter = std::function<void(const LayoutValue&, const LoadContext&)>;
    void RegisterProperty(const std::string& key, Setter setter);
    void RegisterInt(const std::string& key, std::function<void(int)> set);
    void RegisterString(const std::string& key, std::function<void(const std::string&)> set);
    void RegisterBool(const std::string& key, std::function<void(bool)> set);
    // An event property: the value names a handler of the window being read,
    // which must have the event's type.
    template <class Event> void RegisterEvent(const std::string& key, Event& slot) {
        RegisterProperty(key, [&slot, key](const LayoutValue& v, const LoadContext& ctx) {
            const std::string& name = v.AsIdent();
            const AnyHandler* h = ctx.findHandler ? ctx.findHandler(name) : nullptr;
            if (!h)
                ThrowUnknownHandler(name);
            const Event* e = std::get_if<Event>(h);
            if (!e)
                ThrowWrongHandler(name, key);
            slot = *e;
        });
    }

private:
    [[noreturn]] static void ThrowUnknownHandler(const std::string& name);
    [[noreturn]] static void ThrowWrongHandler(const std::string& name, const std::string& key);

    TComponent* owner_;
    std::vector<TComponent*> components_;
    std::map<std::string, Setter> properties_;
};

[[noreturn]] void throw_unknown_value(const std::string& id);

// Identifier tables for enumerated properties: name -> value.
template <class T> using IdentTable = std::initializer_list<std::pair<const char*, T>>;
template <class T> T LookupIdent(IdentTable<T> table, const LayoutValue& v) {
    const std::string& id = v.AsIdent();
    for (auto& [name, value] : table)
        if (id == name)
            return value;
    throw_unknown_value(id);
}

// Colours: clBlack ... clWhite and the system colours of the classic scheme.
TColor ColorFromIdent(const LayoutValue& v);

} // namespace vcl
