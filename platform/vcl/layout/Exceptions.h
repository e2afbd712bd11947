#pragma once
// The exceptions the component layer raises. Every handler delivered by the
// message loop runs inside one guard that catches these and shows the
// standard error box; the class name is shown by the last-resort box.

#include <stdexcept>
#include <string>

namespace vcl {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
    virtual const char* ClassName() const { return "Exception"; }
};

#define VCL_EXCEPTION(Name, Base)                                                                  \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        const char* ClassName() const override { return #Name; }                                   \
    }

VCL_EXCEPTION(EInvalidOperation, Exception);
VCL_EXCEPTION(EOutOfResources, Exception);
VCL_EXCEPTION(EMCIDeviceError, Exception);
VCL_EXCEPTION(EFOpenError, Exception);
VCL_EXCEPTION(EReadError, Exception);
VCL_EXCEPTION(EComponentError, Exception);

#undef VCL_EXCEPTION

} // namespace vcl
