// The libraries only some work needs, opened the first time one of their functions is called
// instead of when the program starts: cairo (page pictures), libtiff (TIFF pictures) and libgsf
// with GObject (.doc files and encrypted packages). Every other run then starts without them
// and the libraries they bring in, which is most of the symbol binding at start.
//
// Each function here has the library's own name and signature (its header declares it, so a
// difference does not compile) and calls the library's function, found once. The program is
// linked with only the libraries it names, so these definitions stand in for the libraries at
// link time. A library that cannot be opened ends the program as the loader would have at start.
#include <cairo.h>
#include <dlfcn.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <tiffio.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

// Opens one shared library at the first call that needs it and looks its functions up by name. The
// caller owns one atomic slot per function: an empty slot means "not looked up yet", a filled one
// is returned without a lock or a call to the loader. Opening runs once per library, whichever of
// its functions is called first and from whichever thread. No path returns null to the caller,
// because a failed open or lookup ends the process in stop().
class DeferredLibrary {
 public:
  // Constexpr so that the objects below can be constinit: they are complete before dynamic
  // initialization starts, and a call made from another file's static initializer finds them
  // ready. Nothing is opened here.
  explicit constexpr DeferredLibrary(const char* soname) : soname_(soname) {}

  // The library's function `name`, from the slot once found.
  void* function(const char* name, std::atomic<void*>& slot) {
    // Acquire pairs with the release store below: a thread that sees the pointer also sees the
    // work of the thread that stored it, including the opening of the library. After the first
    // call this load and the test are the whole cost of the lookup.
    void* found = slot.load(std::memory_order_acquire);
    if (found != nullptr) return found;
    // Threads that arrive together wait here until one of them has opened the library, so handle_
    // is set, and visible to each of them, once call_once returns. The lambda cannot leave the
    // flag half done: it either sets a handle or ends the process.
    std::call_once(opened_, [this] {
      // RTLD_LAZY leaves the library's own function references to be bound when they are first
      // used, which keeps the opening short. RTLD_LOCAL keeps its symbols out of the lookups of
      // libraries loaded later, so what is needed from it has to come through dlsym on this
      // handle.
      handle_ = ::dlopen(soname_, RTLD_LAZY | RTLD_LOCAL);
      // dlerror() describes the latest failure and clears it when read, so it is read straight
      // after the failing call, before another loader call can replace the text.
      if (handle_ == nullptr) stop(::dlerror());
    });
    // A lookup on a handle searches that library and then the libraries it depends on, so one
    // handle can also serve functions of a dependency. Two threads may both get here for the same
    // function; they find the same address and store the same value, so this step needs no lock.
    found = ::dlsym(handle_, name);
    // A null address counts as a failure: the caller casts the result and calls it at once.
    if (found == nullptr) stop(::dlerror());
    slot.store(found, std::memory_order_release);
    return found;
  }

 private:
  // The loader's own words for a library it cannot load, and its exit status.
  [[noreturn]] static void stop(const char* reason) {
    // An array rather than a pointer, so that sizeof gives the length at compile time; the write
    // below takes one off to leave out the terminating zero.
    static constexpr char kHead[] = "scrivano-cli: error while loading shared libraries: ";
    // dlerror() may return null when it has nothing to report, and strlen must not be given null.
    const char* text = reason != nullptr ? reason : "unknown error";
    (void)!::write(STDERR_FILENO, kHead, sizeof kHead - 1);
    (void)!::write(STDERR_FILENO, text, std::strlen(text));
    (void)!::write(STDERR_FILENO, "\n", 1);
    ::_exit(127);
  }

  // The pointer is kept, not the text, and is first read when the library is opened. The name
  // therefore has to live as long as the object, as a string literal does.
  const char* soname_;
  // One flag for each library, so a thread opening one of them does not hold up a thread that
  // needs another.
  std::once_flag opened_;
  // Written once, inside call_once, and read after it. It is never passed to dlclose: the
  // addresses kept in the slots point into the library and must stay valid until the process ends.
  void* handle_ = nullptr;
};

// With constinit the build fails if one of these objects ever needs code to run at start, for
// instance after a member without a constexpr constructor is added.
constinit DeferredLibrary cairo_library(HALCYON_SONAME_CAIRO);
constinit DeferredLibrary tiff_library(HALCYON_SONAME_TIFF);
// GObject's functions come through libgsf, which brings it in.
constinit DeferredLibrary gsf_library(HALCYON_SONAME_GSF);

}  // namespace

// Defines one forwarding function. `#name` gives the symbol to look up, and `decltype(&name)`
// takes the pointer type from the header's declaration without calling the function being defined.
// The parentheses around `params` and `args` keep their commas from splitting the macro's
// arguments, and `args` then serves as the call's argument list. For cairo_save this becomes a
// function that looks up "cairo_save" and calls the result with (cr). Each expansion has its own
// static slot, and constinit spares it the initialization guard a local static could need.
#define HALCYON_DEFERRED(library, result, name, params, args)                              \
  extern "C" result name params {                                                        \
    static constinit std::atomic<void*> slot{nullptr};                                   \
    return reinterpret_cast<decltype(&name)>(library.function(#name, slot)) args;        \
  }

// What the compiler checks in these lines is the signature against the header. It does not check
// that the library in the first column has the function: a wrong one ends the program at the first
// call, when dlsym fails. Nor does it notice arguments of one type in the wrong order, so (cr, y,
// x) in cairo_line_to would build and draw elsewhere. Keep the last column in the order of the
// parameters.
HALCYON_DEFERRED(cairo_library, void, cairo_clip, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_close_path, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, cairo_t*, cairo_create, (cairo_surface_t *target), (target))
HALCYON_DEFERRED(cairo_library, void, cairo_curve_to, (cairo_t *cr, double x1, double y1, double x2, double y2, double x3, double y3), (cr, x1, y1, x2, y2, x3, y3))
HALCYON_DEFERRED(cairo_library, void, cairo_destroy, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_fill, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_fill_preserve, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, cairo_surface_t*, cairo_get_group_target, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, cairo_surface_t*, cairo_get_target, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_identity_matrix, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, cairo_surface_t*, cairo_image_surface_create, (cairo_format_t format, int width, int height), (format, width, height))
HALCYON_DEFERRED(cairo_library, cairo_surface_t*, cairo_image_surface_create_for_data, (unsigned char *data, cairo_format_t format, int width, int height, int stride), (data, format, width, height, stride))
HALCYON_DEFERRED(cairo_library, unsigned char*, cairo_image_surface_get_data, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, cairo_format_t, cairo_image_surface_get_format, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, int, cairo_image_surface_get_height, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, int, cairo_image_surface_get_stride, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, int, cairo_image_surface_get_width, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, void, cairo_line_to, (cairo_t *cr, double x, double y), (cr, x, y))
HALCYON_DEFERRED(cairo_library, void, cairo_move_to, (cairo_t *cr, double x, double y), (cr, x, y))
HALCYON_DEFERRED(cairo_library, void, cairo_new_path, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_paint_with_alpha, (cairo_t *cr, double alpha), (cr, alpha))
HALCYON_DEFERRED(cairo_library, cairo_pattern_t*, cairo_pattern_create_for_surface, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, void, cairo_pattern_destroy, (cairo_pattern_t *pattern), (pattern))
HALCYON_DEFERRED(cairo_library, void, cairo_pattern_set_extend, (cairo_pattern_t *pattern, cairo_extend_t extend), (pattern, extend))
HALCYON_DEFERRED(cairo_library, void, cairo_pattern_set_filter, (cairo_pattern_t *pattern, cairo_filter_t filter), (pattern, filter))
HALCYON_DEFERRED(cairo_library, void, cairo_pattern_set_matrix, (cairo_pattern_t *pattern, const cairo_matrix_t *matrix), (pattern, matrix))
HALCYON_DEFERRED(cairo_library, void, cairo_pop_group_to_source, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_push_group, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_rectangle, (cairo_t *cr, double x, double y, double width, double height), (cr, x, y, width, height))
HALCYON_DEFERRED(cairo_library, void, cairo_restore, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_save, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_set_dash, (cairo_t *cr, const double *dashes, int num_dashes, double offset), (cr, dashes, num_dashes, offset))
HALCYON_DEFERRED(cairo_library, void, cairo_set_fill_rule, (cairo_t *cr, cairo_fill_rule_t fill_rule), (cr, fill_rule))
HALCYON_DEFERRED(cairo_library, void, cairo_set_line_cap, (cairo_t *cr, cairo_line_cap_t line_cap), (cr, line_cap))
HALCYON_DEFERRED(cairo_library, void, cairo_set_line_join, (cairo_t *cr, cairo_line_join_t line_join), (cr, line_join))
HALCYON_DEFERRED(cairo_library, void, cairo_set_line_width, (cairo_t *cr, double width), (cr, width))
HALCYON_DEFERRED(cairo_library, void, cairo_set_matrix, (cairo_t *cr, const cairo_matrix_t *matrix), (cr, matrix))
HALCYON_DEFERRED(cairo_library, void, cairo_set_miter_limit, (cairo_t *cr, double limit), (cr, limit))
HALCYON_DEFERRED(cairo_library, void, cairo_set_source, (cairo_t *cr, cairo_pattern_t *source), (cr, source))
HALCYON_DEFERRED(cairo_library, void, cairo_set_source_rgb, (cairo_t *cr, double red, double green, double blue), (cr, red, green, blue))
HALCYON_DEFERRED(cairo_library, void, cairo_set_source_rgba, (cairo_t *cr, double red, double green, double blue, double alpha), (cr, red, green, blue, alpha))
HALCYON_DEFERRED(cairo_library, cairo_status_t, cairo_status, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_stroke, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_stroke_preserve, (cairo_t *cr), (cr))
HALCYON_DEFERRED(cairo_library, void, cairo_surface_destroy, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, void, cairo_surface_flush, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, void, cairo_surface_get_device_offset, (cairo_surface_t *surface, double *x_offset, double *y_offset), (surface, x_offset, y_offset))
HALCYON_DEFERRED(cairo_library, cairo_surface_type_t, cairo_surface_get_type, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, void, cairo_surface_mark_dirty, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(cairo_library, void, cairo_surface_set_device_offset, (cairo_surface_t *surface, double x_offset, double y_offset), (surface, x_offset, y_offset))
HALCYON_DEFERRED(cairo_library, cairo_status_t, cairo_surface_status, (cairo_surface_t *surface), (surface))
HALCYON_DEFERRED(gsf_library, GsfInput*, gsf_infile_child_by_index, (GsfInfile *infile, int i), (infile, i))
HALCYON_DEFERRED(gsf_library, GsfInput*, gsf_infile_child_by_name, (GsfInfile *infile, char const *name), (infile, name))
HALCYON_DEFERRED(gsf_library, GType, gsf_infile_get_type, (), ())
HALCYON_DEFERRED(gsf_library, GsfInfile*, gsf_infile_msole_new, (GsfInput *source, GError **err), (source, err))
HALCYON_DEFERRED(gsf_library, char const*, gsf_infile_name_by_index, (GsfInfile *infile, int i), (infile, i))
HALCYON_DEFERRED(gsf_library, int, gsf_infile_num_children, (GsfInfile *infile), (infile))
HALCYON_DEFERRED(gsf_library, void, gsf_init, (), ())
HALCYON_DEFERRED(gsf_library, GsfInput*, gsf_input_memory_new, (guint8 const *buf, gsf_off_t length, gboolean needs_free), (buf, length, needs_free))
HALCYON_DEFERRED(gsf_library, guint8 const*, gsf_input_read, (GsfInput *input, size_t num_bytes, guint8 *optional_buffer), (input, num_bytes, optional_buffer))
HALCYON_DEFERRED(gsf_library, gboolean, gsf_input_seek, (GsfInput *input, gsf_off_t offset, GSeekType whence), (input, offset, whence))
HALCYON_DEFERRED(gsf_library, gsf_off_t, gsf_input_size, (GsfInput *input), (input))
HALCYON_DEFERRED(gsf_library, GType, gsf_outfile_get_type, (), ())
HALCYON_DEFERRED(gsf_library, GsfOutfile*, gsf_outfile_msole_new_full, (GsfOutput *sink, guint bb_size, guint sb_size), (sink, bb_size, sb_size))
HALCYON_DEFERRED(gsf_library, GsfOutput*, gsf_outfile_new_child, (GsfOutfile *outfile, char const *name, gboolean is_dir), (outfile, name, is_dir))
HALCYON_DEFERRED(gsf_library, gboolean, gsf_output_close, (GsfOutput *output), (output))
HALCYON_DEFERRED(gsf_library, GError const*, gsf_output_error, (GsfOutput const *output), (output))
HALCYON_DEFERRED(gsf_library, GType, gsf_output_get_type, (), ())
HALCYON_DEFERRED(gsf_library, const guint8*, gsf_output_memory_get_bytes, (GsfOutputMemory * mem), (mem))
HALCYON_DEFERRED(gsf_library, GType, gsf_output_memory_get_type, (), ())
HALCYON_DEFERRED(gsf_library, GsfOutput*, gsf_output_memory_new, (), ())
HALCYON_DEFERRED(gsf_library, gsf_off_t, gsf_output_size, (GsfOutput *output), (output))
HALCYON_DEFERRED(gsf_library, gboolean, gsf_output_write, (GsfOutput *output, size_t num_bytes, guint8 const *data), (output, num_bytes, data))
HALCYON_DEFERRED(gsf_library, void, g_object_unref, (gpointer object), (object))
HALCYON_DEFERRED(gsf_library, GTypeClass*, g_type_check_class_cast, (GTypeClass *g_class, GType is_a_type), (g_class, is_a_type))
HALCYON_DEFERRED(gsf_library, GTypeInstance*, g_type_check_instance_cast, (GTypeInstance *instance, GType iface_type), (instance, iface_type))
HALCYON_DEFERRED(gsf_library, gboolean, g_type_check_instance_is_a, (GTypeInstance *instance, GType iface_type), (instance, iface_type))
HALCYON_DEFERRED(tiff_library, void, TIFFClose, (TIFF *tif), (tif))
HALCYON_DEFERRED(tiff_library, TIFFOpenOptions*, TIFFOpenOptionsAlloc, (), ())
HALCYON_DEFERRED(tiff_library, void, TIFFOpenOptionsSetErrorHandlerExtR, (TIFFOpenOptions *opts, TIFFErrorHandlerExtR handler, void *errorhandler_user_data), (opts, handler, errorhandler_user_data))
HALCYON_DEFERRED(tiff_library, void, TIFFOpenOptionsSetMaxSingleMemAlloc, (TIFFOpenOptions *opts, tmsize_t max_single_mem_alloc), (opts, max_single_mem_alloc))
HALCYON_DEFERRED(tiff_library, void, TIFFOpenOptionsSetWarningHandlerExtR, (TIFFOpenOptions *opts, TIFFErrorHandlerExtR handler, void *warnhandler_user_data), (opts, handler, warnhandler_user_data))
HALCYON_DEFERRED(tiff_library, int, TIFFReadScanline, (TIFF *tif, void *buf, uint32_t row, uint16_t sample), (tif, buf, row, sample))
HALCYON_DEFERRED(tiff_library, tmsize_t, TIFFScanlineSize, (TIFF *tif), (tif))
HALCYON_DEFERRED(tiff_library, TIFF*, TIFFClientOpenExt,
                 (const char* name, const char* mode, thandle_t client, TIFFReadWriteProc read,
                  TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size,
                  TIFFMapFileProc map, TIFFUnmapFileProc unmap, TIFFOpenOptions* opts),
                 (name, mode, client, read, write, seek, close, size, map, unmap, opts))
HALCYON_DEFERRED(tiff_library, int, TIFFIsTiled, (TIFF* tif), (tif))
HALCYON_DEFERRED(tiff_library, void, TIFFOpenOptionsFree, (TIFFOpenOptions* opts), (opts))
HALCYON_DEFERRED(tiff_library, int, TIFFReadRGBAImageOriented,
                 (TIFF* tif, uint32_t width, uint32_t height, uint32_t* raster, int orientation, int stop),
                 (tif, width, height, raster, orientation, stop))

// The two with a variable argument list pass it on to the library's va_list forms.
extern "C" int TIFFGetField(TIFF* tif, uint32_t tag, ...) {
  // Holds the address of TIFFVGetField, the function looked up here, rather than that of the
  // function being defined.
  static constinit std::atomic<void*> slot{nullptr};
  // C++ has no way to hand a `...` list on to another `...` function, so the macro above cannot
  // express this one. The arguments are gathered into a va_list, which the library's V form takes.
  va_list values;
  // Starts after `tag`, the last named parameter. For TIFFGetField(tif, TIFFTAG_IMAGEWIDTH,
  // &width) the list holds the one pointer &width, and the library writes the width through it.
  // How many arguments there are, and their types, depends on the tag; nothing here can check
  // them.
  va_start(values, tag);
  // The pointer type comes from TIFFVGetField's declaration, which takes a va_list; the type of
  // the variadic function would pass the arguments in another way.
  const int got = reinterpret_cast<decltype(&TIFFVGetField)>(tiff_library.function("TIFFVGetField", slot))(tif, tag, values);
  // va_end has to run in the function that called va_start and before it returns, which is why the
  // result waits in `got`.
  va_end(values);
  return got;
}

// Works as TIFFGetField does, through the V form of the defaulted lookup, in which libtiff
// supplies a default value for certain tags that the file does not set. The two functions share no
// state but the opened library.
extern "C" int TIFFGetFieldDefaulted(TIFF* tif, uint32_t tag, ...) {
  // A slot of its own: sharing one with TIFFGetField would make whichever function was called
  // first answer for both.
  static constinit std::atomic<void*> slot{nullptr};
  va_list values;
  va_start(values, tag);
  const int got =
      reinterpret_cast<decltype(&TIFFVGetFieldDefaulted)>(tiff_library.function("TIFFVGetFieldDefaulted", slot))(tif, tag, values);
  va_end(values);
  return got;
}
