# JUCE's own sources are compiled into our targets with our warning flags; their warnings
# (GCC 12 false positives among them) would drown ours, so they compile without warnings.
# Source properties are per directory: call this in every directory that adds a JUCE target.
function(vortane_quiet_juce_sources)
    get_property(modules GLOBAL PROPERTY _juce_module_names)
    list(APPEND modules
        juce_audio_plugin_client_utils
        juce_audio_plugin_client_VST3
        juce_audio_plugin_client_LV2
        juce_audio_plugin_client_Standalone)

    foreach(module IN LISTS modules)
        if(TARGET ${module})
            get_target_property(sources ${module} INTERFACE_SOURCES)
            if(sources)
                set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "-w")
            endif()
        endif()
    endforeach()
endfunction()
