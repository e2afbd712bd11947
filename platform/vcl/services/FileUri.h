#pragma once
// Local files as URIs, the way the desktop hands them over: file:///path,
// each byte of the path that is not a letter, a digit, "-", ".", "_", "~" or
// "/" written as %XX (a space is %20), so that any path, whatever its bytes,
// goes there and back unchanged.

#include <optional>
#include <string>

namespace vcl {

// The local path a file URI names: "file:///a%20b.mid" and
// "file://localhost/a%20b.mid" are "/a b.mid". Nothing, with `problem` set
// to what is wrong ("it is not a file:// URI", "it names a file on the
// computer 'host'"), for any other URI: another scheme, a host that is not
// this computer, no path.
std::optional<std::string> LocalPathOfUri(const std::string& uri, std::string& problem);
// The file URI of an absolute local path.
std::string UriOfLocalPath(const std::string& path);

} // namespace vcl
