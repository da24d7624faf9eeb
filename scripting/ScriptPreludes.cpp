/*
 * Supplies JavaScript source texts that give scripts a vector class, per-frame functions, HTTP
 * callbacks and shader callbacks. Script functions stay in script arrays, so the native side needs
 * only a number, or the name of one fixed function, to reach them.
 */
#include "scripting/ScriptPreludes.h"

namespace irr
{

// Adding and subtracting return new vectors, while normalize changes the vector itself and leaves
// a zero-length one as it is. For example, (3, 0, 4) has length 5 and becomes about (0.6, 0, 0.8).
const c8* vector3dPrelude()
{
    return R"JS(
vector3d = function(_x, _y, _z)
{
    if (_x === null) { this.x = 0; this.y = 0; this.z = 0; }
    else { this.x = _x; this.y = _y; this.z = _z; }
};
vector3d.prototype.add = function(other)
{
    return new vector3d(this.x + other.x, this.y + other.y, this.z + other.z);
};
vector3d.prototype.substract = function(other)
{
    return new vector3d(this.x - other.x, this.y - other.y, this.z - other.z);
};
vector3d.prototype.getLength = function()
{
    return Math.sqrt(this.x * this.x + this.y * this.y + this.z * this.z);
};
vector3d.prototype.normalize = function()
{
    var length = this.getLength();
    if (length != 0)
    {
        var factor = 1 / length;
        this.x *= factor; this.y *= factor; this.z *= factor;
    }
};
vector3d.prototype.toString = function()
{
    return "(" + this.x + ", " + this.y + ", " + this.z + ")";
};
)JS";
}

// A function registered twice runs twice per call, and unregistering takes out just its first
// entry.
const c8* frameEventPrelude()
{
    // The length is read at every step: functions registered during the call run in it.
    return R"JS(
var qstRegisteredFunctionArray = new Array();
function qstRegisterOnFrameEvent(fobj)
{
    qstRegisteredFunctionArray.push(fobj);
}
function qstUnregisterOnFrameEvent(fobj)
{
    var index = qstRegisteredFunctionArray.indexOf(fobj);
    if (index != -1)
        qstRegisteredFunctionArray.splice(index, 1);
}
function qstInternalCallFrameEventFunctions()
{
    for (var i = 0; i < qstRegisteredFunctionArray.length; ++i)
    {
        var f = qstRegisteredFunctionArray[i];
        f();
    }
}
)JS";
}

// The native runs first because its id is the key the callback is stored under. Finishing a
// request calls the first entry with that id and then removes it; an unknown id does nothing.
const c8* httpCallbackPrelude()
{
    return R"JS(
var qstRegisteredHTTPCallbackArray = new Array();
function qstDoHTTPRequest(url, fobj)
{
    var id = qstDoHTTPRequestImpl(url);
    if (fobj != null)
        qstRegisteredHTTPCallbackArray.push({id: id, func: fobj});
    return id;
}
function qstDoHTTPRequestFinishImpl(id, data)
{
    for (var i = 0; i < qstRegisteredHTTPCallbackArray.length; ++i)
    {
        if (qstRegisteredHTTPCallbackArray[i].id == id)
        {
            qstRegisteredHTTPCallbackArray[i].func(data);
            qstRegisteredHTTPCallbackArray.splice(i, 1);
            return;
        }
    }
}
)JS";
}

// The id is the array length before the push, so the first callback gets 0 and the next 1; -1
// stands for no callback. Entries are not removed, which keeps earlier ids valid.
const c8* shaderCallbackPrelude()
{
    return R"JS(
var qstShaderCallbackArray = new Array();
function qstCreateMaterial(vertexShader, fragmentShader, baseMaterialType, shaderCallback)
{
    var id = -1;
    if (shaderCallback != null)
    {
        id = qstShaderCallbackArray.length;
        qstShaderCallbackArray.push(shaderCallback);
    }
    return qstCreateMaterialImpl(vertexShader, fragmentShader, baseMaterialType, id);
}
function qstCallShaderCallbackImpl(idx)
{
    qstShaderCallbackArray[idx]();
}
)JS";
}

} // namespace irr
