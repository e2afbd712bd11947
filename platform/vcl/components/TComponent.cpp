/*
 * Keeps the ownership tree and the table of setters through which a stored layout reaches a
 * component. Constructors fill the table with the Register functions, whose typed forms convert
 * the LayoutValue before calling the setter; SetProperty later finds the setter by key and runs
 * it. Unknown keys, handlers and identifiers all end in an EReadError.
 */
#include "platform/vcl/components/TComponent.h"

#include "platform/vcl/layout/Exceptions.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    while (!components_.empty()) {
        // The child is unlinked on both sides before it is deleted, so its own destructor skips
        // the search of the owner's list below. With A, B and C created in that order, C goes
        // first, then B, then A.
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
    // An owner is still set only when the component is deleted on its own. Without the erase the
    // owner would keep a dangling pointer and delete it again; TApplication::DestroyForms also
    // needs it for its loop to end.
    if (owner_) {
        auto& list = owner_->components_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    // Searches only the components owned directly, not theirs in turn; of two with the same name
    // the one created first is found.
    for (TComponent* c : components_)
        if (c->Name == name)
            return c;
    return nullptr;
}

void TComponent::SetProperty(const std::string& key, const LayoutValue& value,
                             const LoadContext& ctx) {
    auto it = properties_.find(key);
    if (it == properties_.end())
        throw EReadError("unknown property " + key);
    it->second(value, ctx);
}

void TComponent::InsertChild(TComponent* child) {
    throw EReadError(Name + " cannot hold object " + child->Name);
}

void TComponent::RegisterProperty(const std::string& key, Setter setter) {
    // Registering a key again replaces its setter, so a derived class, whose constructor runs
    // after the base's, can redefine an inherited property.
    properties_[key] = std::move(setter);
}

void TComponent::RegisterInt(const std::string& key, std::function<void(int)> set) {
    RegisterProperty(key, [set](const LayoutValue& v, const LoadContext&) { set(v.AsInt()); });
}

void TComponent::RegisterString(const std::string& key,
                                std::function<void(const std::string&)> set) {
    RegisterProperty(key, [set](const LayoutValue& v, const LoadContext&) { set(v.AsString()); });
}

void TComponent::RegisterBool(const std::string& key, std::function<void(bool)> set) {
    RegisterProperty(key, [set](const LayoutValue& v, const LoadContext&) { set(v.AsBool()); });
}

void TComponent::ThrowUnknownHandler(const std::string& name) {
    throw EReadError("unknown handler " + name);
}

void TComponent::ThrowWrongHandler(const std::string& name, const std::string& key) {
    throw EReadError("handler " + name + " does not fit event " + key);
}

void throw_unknown_value(const std::string& id) {
    throw EReadError("unknown value " + id);
}

TColor ColorFromIdent(const LayoutValue& v) {
    // Names must match exactly, letter case included; one not in this table throws through
    // throw_unknown_value.
    return LookupIdent<TColor>({{"clBlack", clBlack},
                                {"clMaroon", clMaroon},
                                {"clGreen", clGreen},
                                {"clOlive", clOlive},
                                {"clNavy", clNavy},
                                {"clPurple", clPurple},
                                {"clTeal", clTeal},
                                {"clGray", clGray},
                                {"clSilver", clSilver},
                                {"clRed", clRed},
                                {"clLime", clLime},
                                {"clYellow", clYellow},
                                {"clBlue", clBlue},
                                {"clFuchsia", clFuchsia},
                                {"clAqua", clAqua},
                                {"clWhite", clWhite},
                                {"clBtnFace", clBtnFace},
                                {"clBtnText", clBtnText},
                                {"clBtnShadow", clBtnShadow},
                                {"clBtnHighlight", clBtnHighlight},
                                {"clWindow", clWindow},
                                {"clWindowText", clWindowText},
                                {"clInactiveCaption", clInactiveCaption}},
                               v);
}

} // namespace vcl
