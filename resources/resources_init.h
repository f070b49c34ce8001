#pragma once

namespace res {

/// Registers the compiled-in resource bundles (help topics, pictures) so that ":/help/..."
/// and ":/pictures/..." paths resolve. The resources live in a static library, whose
/// registration code the linker would otherwise drop. Safe to call more than once.
void InitResources();

}  // namespace res
