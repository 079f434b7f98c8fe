// The page's FreeType holds only what the built-in font needs: the TrueType driver, its
// SFNT tables, glyph names, the light auto-hinter and the anti-aliasing rasteriser. FreeType's
// own FT_Init_FreeType adds every driver it was built with (CFF, Type 1, CID, PCF, BDF, PFR,
// Windows fonts, SDF and more), which the linker then cannot leave out; defining the library's
// start and end here instead keeps about a quarter of a megabyte out of the wasm.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <array>

extern "C" {

// FreeType's module classes and memory manager: exported by the library, declared only in
// its internal headers. Each class record starts with its FT_Module_Class.
extern const FT_Module_Class tt_driver_class;
extern const FT_Module_Class sfnt_module_class;
extern const FT_Module_Class psnames_module_class;
extern const FT_Module_Class autofit_module_class;
extern const FT_Module_Class ft_smooth_renderer_class;
FT_Memory FT_New_Memory(void);
void FT_Done_Memory(FT_Memory memory);

namespace {
// SDL_ttf keeps one library for the process; its memory manager goes with it.
FT_Memory g_memory = nullptr;
} // namespace

FT_Error FT_Init_FreeType(FT_Library* library) {
    FT_Memory memory = FT_New_Memory();
    if (!memory)
        return FT_Err_Unimplemented_Feature;
    FT_Error error = FT_New_Library(memory, library);
    if (error) {
        FT_Done_Memory(memory);
        return error;
    }
    const std::array<const FT_Module_Class*, 5> modules = {
        &sfnt_module_class, &psnames_module_class, &tt_driver_class, &autofit_module_class,
        &ft_smooth_renderer_class};
    for (const FT_Module_Class* module : modules) {
        error = FT_Add_Module(*library, module);
        if (error) {
            FT_Done_Library(*library);
            FT_Done_Memory(memory);
            *library = nullptr;
            return error;
        }
    }
    g_memory = memory;
    return FT_Err_Ok;
}

FT_Error FT_Done_FreeType(FT_Library library) {
    if (!library)
        return FT_Err_Invalid_Library_Handle;
    FT_Done_Library(library);
    if (g_memory)
        FT_Done_Memory(g_memory);
    g_memory = nullptr;
    return FT_Err_Ok;
}

} // extern "C"
