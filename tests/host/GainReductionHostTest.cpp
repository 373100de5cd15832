// The gain-reduction extension as a VST3 host reaches it: the built plug-in's module is
// loaded, its component and edit controller are created and connected directly, and the
// host asks the edit controller for the extension. This goes through the framework's own
// VST3 client, so it shows that the client finds the processor's extensions.
#include "support/FakeContextHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>

using namespace Steinberg;

namespace
{
// Gives back the interface only when queryInterface reports kResultOk, and null for a null object.
// A successful query adds a reference under the VST3 convention, which is why the test later
// releases both connection points it gets this way.
template <typename Interface>
Interface* query (FUnknown* object, const TUID interfaceId)
{
    void* obj = nullptr;
    return object != nullptr && object->queryInterface (interfaceId, &obj) == kResultOk ? static_cast<Interface*> (obj) : nullptr;
}

// The plug-in's module with its entry and exit calls.
struct Module
{
    // Takes the first .so found anywhere under the bundle. Any failed step returns early and
    // leaves factory null, which the test asserts on. GetPluginFactory is called only when
    // ModuleEntry existed and returned true.
    Module()
    {
        const auto binaries = juce::File (VORTANE_VST3_BUNDLE).findChildFiles (juce::File::findFiles, true, "*.so");
        if (binaries.isEmpty())
            return;

        handle = ::dlopen (binaries[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        if (auto* entry = (bool (*) (void*))::dlsym (handle, "ModuleEntry"))
            entered = entry (handle);

        if (auto* getFactory = (IPluginFactory * (*) ())::dlsym (handle, "GetPluginFactory"); entered && getFactory != nullptr)
            factory = getFactory();
    }

    // Undoes the constructor in reverse: the factory is released before ModuleExit, and ModuleExit
    // runs only if ModuleEntry succeeded. The library is unloaded last, so no code from it runs
    // after dlclose.
    ~Module()
    {
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (auto* exit = (bool (*)())::dlsym (handle, "ModuleExit"))
                exit();
        if (handle != nullptr)
            ::dlclose (handle);
    }

    // Returns the first class whose category matches and whose instance can be created with the
    // requested interface, or null. It dereferences factory, so callers must check factory first,
    // as the test does.
    template <typename Interface>
    Interface* create (const char* category, const TUID interfaceId) const
    {
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info;
            void* obj = nullptr;

            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0
                && factory->createInstance (info.cid, interfaceId, &obj) == kResultOk)
                return static_cast<Interface*> (obj);
        }
        return nullptr;
    }

    void* handle = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;
};
} // namespace

TEST (GainReductionHost, HostFindsTheReportOnTheEditControllerAndGetsItsProviderBack)
{
    vortane::test::FakeContextProvider provider;
    vortane::test::FakeComponentHandler handler (&provider);

    {
        Module module;
        ASSERT_NE (module.factory, nullptr) << VORTANE_VST3_BUNDLE;

        auto* component = module.create<Vst::IComponent> (kVstAudioEffectClass, Vst::IComponent_iid);
        auto* controller = module.create<Vst::IEditController> (kVstComponentControllerClass, Vst::IEditController_iid);
        ASSERT_NE (component, nullptr);
        ASSERT_NE (controller, nullptr);
        ASSERT_EQ (component->initialize (nullptr), kResultOk);
        ASSERT_EQ (controller->initialize (nullptr), kResultOk);
        // The handler is built around the provider. Once it is handed over, the provider becomes
        // reachable from the plug-in side, and the test expects exactly one reference to it.
        controller->setComponentHandler (&handler);

        auto* componentPoint = query<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
        auto* controllerPoint = query<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
        ASSERT_NE (componentPoint, nullptr);
        ASSERT_NE (controllerPoint, nullptr);
        // The connection goes both ways, as a host wires a separate component and controller.
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);

        auto* report = query<Presonus::IGainReductionInfo> (controller, Presonus::IGainReductionInfo_iid);
        ASSERT_NE (report, nullptr) << "the edit controller does not offer the gain-reduction extension";
        EXPECT_EQ (report->getGainReductionValueInDb(), 0.0) << "nothing processed, nothing reduced";
        EXPECT_NE (query<Presonus::IContextInfoHandler> (controller, Presonus::IContextInfoHandler_iid), nullptr);
        EXPECT_EQ (provider.references, 1) << "the report holds the host's context provider";

        // Teardown runs in reverse: disconnect, then release the references the queries added,
        // then terminate, then release the created instances.
        controllerPoint->disconnect (componentPoint);
        componentPoint->disconnect (controllerPoint);
        componentPoint->release();
        controllerPoint->release();
        controller->terminate();
        component->terminate();
        controller->release();
        component->release();
    }

    // Once the scope ends, the one reference taken has been handed back in exactly one release.
    EXPECT_EQ (provider.references, 0);
    EXPECT_EQ (provider.releases, 1);
}
