#pragma once
// The component classes a stored layout may name, in one table.

#include <string>

namespace vcl {

class TComponent;

// Creates a component of the named class with `owner`; nullptr for a class
// the registry does not know.
TComponent* CreateComponent(const std::string& className, TComponent* owner);

} // namespace vcl
