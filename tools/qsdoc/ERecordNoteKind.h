#pragma once

namespace qsdoc
{

//! What the dump of a record field noted.
enum class ERecordNoteKind
{
    //! Name: a texture the field refers to.
    Texture,
    //! Name: a file the field refers to.
    File,
    //! Name: a scene the field refers to (empty: the current one).
    Scene,
    //! Name: a mesh the field refers to.
    Mesh,
    //! Number: a node id the field refers to.
    Node,
    //! Number: a stored choice that has no literal.
    UnknownChoice
};

} // namespace qsdoc
