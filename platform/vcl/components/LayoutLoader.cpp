/*
 * Builds a window's component tree from a parsed layout and ties it to the window's members and
 * handlers. Load sets the form's own properties, creates the children depth first, binds the
 * members, and then checks for leftovers with the names gathered in created_ and named_. The
 * form's Loaded runs last. A layout's text comes from a replaceable source or, without one, from
 * the program's resources.
 */
#include "platform/vcl/components/LayoutLoader.h"

#include "platform/vcl/components/ClassRegistry.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/layout/LayoutReader.h"

namespace vcl {

namespace {
std::function<std::string(const std::string&)> g_source;
}

void SetLayoutSource(std::function<std::string(const std::string&)> source) {
    g_source = std::move(source);
}

std::string LayoutText(const std::string& layout) {
    if (g_source)
        return g_source(layout);
    return ResourceLayoutText(layout);
}

void LayoutLoader::Fail(int line, const std::string& key, const std::string& what) const {
    std::string where = name_ + ", line " + std::to_string(line);
    if (!key.empty())
        where += ", " + key;
    throw EReadError(where + ": " + what);
}

void LayoutLoader::Load(const LayoutNode& root) {
    if (root.className != form_.className_)
        Fail(root.line, root.className,
             "the layout is for " + root.className + ", not " + form_.className_);
    form_.Name = root.name;
    ApplyProperties(form_, root);
    CreateChildren(form_, root);
    for (const auto& [name, bind] : form_.members_) {
        TComponent* c = nullptr;
        for (TComponent* owned : form_.Components())
            if (owned->Name == name)
                c = owned;
        if (!c)
            Fail(root.line, name, "member " + name + " is not in the layout");
        if (!bind(c))
            Fail(root.line, name, "member " + name + " is not of the class the window expects");
    }
    // Binding is checked both ways: a named component the window does not
    // bind, or a handler it registers that no line names, is a layout and a
    // window out of step (a lost "OnClick = Exit1Click" line would silently
    // turn the menu item off).
    for (const auto& [name, line] : created_)
        if (!form_.members_.count(name))
            Fail(line, name, "component " + name + " is not a member of the window");
    // named_ fills up while properties are applied, so this check has to follow the whole tree.
    for (const auto& [name, handler] : form_.handlers_)
        if (!named_.count(name))
            Fail(root.line, name, "handler " + name + " is not named in the layout");
    try {
        form_.Loaded();
    } catch (const EReadError& e) {
        Fail(root.line, "", e.what());
    }
}

void LayoutLoader::ApplyProperties(TComponent& target, const LayoutNode& node) {
    LoadContext ctx;
    // The name is noted at lookup, which is how Load later knows that a registered handler was
    // used.
    ctx.findHandler = [this](const std::string& name) -> const AnyHandler* {
        named_.insert(name);
        auto it = form_.handlers_.find(name);
        return it == form_.handlers_.end() ? nullptr : &it->second;
    };
    for (const LayoutProperty& p : node.properties) {
        try {
            target.SetProperty(p.key, p.value, ctx);
        } catch (const EReadError& e) {
            Fail(p.line, p.key, e.what());
        }
    }
}

// Each component is owned by the form, whatever its depth, and only placed on its parent, so a
// name must be unique in the whole window and not just among siblings. Unnamed components skip
// that check and the binding check.
void LayoutLoader::CreateChildren(TComponent& parent, const LayoutNode& node) {
    for (const auto& child : node.children) {
        if (!child->name.empty() && form_.FindComponent(child->name))
            Fail(child->line, child->name, "a second component named " + child->name);
        TComponent* c = CreateComponent(child->className, &form_);
        if (!c)
            Fail(child->line, child->className, "unknown class " + child->className);
        c->Name = child->name;
        if (!child->name.empty())
            created_.emplace_back(child->name, child->line);
        try {
            parent.InsertChild(c);
        } catch (const EReadError& e) {
            Fail(child->line, child->className, e.what());
        }
        // Both calls stand outside the try blocks because their errors already carry layout and
        // line; a second Fail would put another place in front. Loaded follows them, so a
        // component has its properties and children by then.
        ApplyProperties(*c, *child);
        CreateChildren(*c, *child);
        try {
            c->Loaded();
        } catch (const EReadError& e) {
            Fail(child->line, child->name, e.what());
        }
    }
}

} // namespace vcl
