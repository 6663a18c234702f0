#include "assetgen/HelpPage.h"

#include "base/TextureLimits.h"

namespace es {

std::string helpPage() {
    return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Emberspire Screen Saver</title>
<style>
body { font-family: Verdana, Arial, sans-serif; background: #1b211c; color: #dfe6d8; margin: 2em auto; max-width: 46em; line-height: 1.45; }
h1 { color: #ff9a3c; letter-spacing: 0.05em; }
h2 { color: #f4c66b; border-bottom: 1px solid #46543f; padding-bottom: 0.2em; margin-top: 1.6em; }
code, pre { background: #0f1410; color: #cfe3c2; padding: 0.1em 0.3em; }
pre { padding: 0.6em 0.8em; overflow-x: auto; }
dt { font-weight: bold; color: #f4c66b; margin-top: 0.6em; }
table { border-collapse: collapse; }
td, th { border: 1px solid #46543f; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }
</style>
</head>
<body>
<h1>Emberspire</h1>
<p>Emberspire is a 3D screen saver. Up to six dragons fly over a dark city: they steer round its
towers, climb over the lower roofs, switch between powerful flapping flight, gliding, a slow
flight breathing fiery smoke and a smoke-breathing hover, and can trail fading red ribbons behind
them. A camera director cuts every 10 to 19 seconds to another of five viewpoints on a dragon
chosen at random. The city lies in a grey fog that hides the distance, or under a green, gloomy
sky.</p>

<h2>Settings</h2>
<p>On Windows open the settings with the <em>Settings</em> button of the screen saver page of the
display settings; on Linux run <code>emberspire --config</code>. The dialog shows:</p>
<dl>
<dt>City Background Type</dt>
<dd><em>Apocalyptic Fog (Fastest on slower systems)</em> hides everything further than a few
hundred metres in grey fog, so less of the city is drawn. <em>Green Gloomy Sky</em> draws the whole
city under a sky dome of heavy green-grey clouds.</dd>
<dt>Number of Dragons</dt>
<dd>From one (<em>Lone Survivor</em>) to six dragons. Each dragon gets its own skin (crimson,
emerald, obsidian or gold, chosen at random), start place and course.</dd>
<dt>Display Dragon Flight Trails</dt>
<dd>Draws a red ribbon behind every dragon that fades out along its length.</dd>
<dt>Length of Dragon Flight Trails</dt>
<dd>From <em>Short</em> (half a second of flight) to <em>Very Long</em> (fifteen seconds).
Only available while trails are shown.</dd>
<dt>Display On Primary Screen Only</dt>
<dd>With several monitors, draws the dragons on the primary monitor only; otherwise the saver
covers the whole desktop.</dd>
</dl>
<p><em>OK</em> stores the settings, <em>Cancel</em> leaves them as they were, <em>Help</em>
opens this page. On Windows the settings are kept under
<code>HKEY_CURRENT_USER\Software\Tarnwick\Emberspire</code>; on Linux in
<code>~/.config/emberspire/settings.ini</code> (or under <code>$XDG_CONFIG_HOME</code>).</p>

<h2>Installing and using it on Windows</h2>
<ol>
<li>Put <code>Emberspire.scr</code> into the Windows folder (for example
<code>C:\Windows\SysWOW64</code> on 64-bit Windows, <code>C:\Windows\System32</code> on 32-bit
Windows), or right-click it and choose <em>Install</em>.</li>
<li>Put the data files <code>c.kvr</code>, <code>b1.kvr</code>, <code>d.kvr</code> and this
<code>readme.htm</code> into <code>C:\Program Files\Tarnwick\Emberspire\</code>. To keep them
elsewhere, set the text value <code>dataPath</code> under the registry key above to that folder.</li>
<li>Choose <em>Emberspire</em> on the screen saver page of the display settings. The preview
shows it in the small monitor picture; <em>Preview</em> runs it full screen. Any key, mouse button
or mouse movement ends it.</li>
</ol>
<p>Run directly, <code>Emberspire.scr /s</code> starts the saver full screen and
<code>Emberspire.scr /c</code> opens the settings.</p>

<h2>Installing and using it on Linux</h2>
<p>Emberspire runs on X11 and natively on Wayland. <code>cmake --install build</code> (or the package) puts the program <code>emberspire</code> in
<code>bin/</code> and the data into <code>share/emberspire/</code>. Ways to run it:</p>
<table>
<tr><th>Command</th><th>What it does</th></tr>
<tr><td><code>emberspire</code> or <code>emberspire --window</code></td><td>the show in an ordinary window; Escape or closing the window ends it</td></tr>
<tr><td><code>emberspire --fullscreen</code></td><td>full screen, ending on a key, a mouse button or mouse movement</td></tr>
<tr><td><code>emberspire --root</code>, <code>--window-id ID</code></td><td>draws into the root window or a given window, as a screen saver or lock screen asks; also uses <code>$XSCREENSAVER_WINDOW</code></td></tr>
<tr><td><code>emberspire --config</code></td><td>the settings dialog</td></tr>
<tr><td><code>emberspire --headless</code></td><td>renders offscreen and writes pictures, without a display</td></tr>
</table>
<p>Options for one run override the stored settings: <code>--dragons N</code> (1 to 6),
<code>--trails</code>, <code>--trail-length N</code> (10 to 300), <code>--background fog|sky</code>,
<code>--all-monitors</code> and <code>--data DIR</code> (the folder of the packs).</p>
<h3>XScreenSaver</h3>
<p>Add this line to the <code>programs:</code> list in <code>~/.xscreensaver</code> (or use the
entry that the package installs for <code>xscreensaver-settings</code>), then choose
<em>Emberspire</em>:</p>
<pre>  GL: emberspire --root \n\</pre>
<p>Options may follow, for example <code>GL: emberspire --root --dragons 3 --background fog \n\</code>.</p>
<h3>xsecurelock</h3>
<p>After an install to <code>/usr</code> (where the package installs), start it with:</p>
<pre>XSECURELOCK_SAVER=saver_emberspire xsecurelock</pre>
<p>xsecurelock looks a saver's name up in its own helper folder, not on <code>PATH</code>; the
install puts the link <code>saver_emberspire</code> there. For another prefix, give the link's full
path, for example:</p>
<pre>XSECURELOCK_SAVER=/usr/local/libexec/xsecurelock/saver_emberspire xsecurelock</pre>
<h3>Wayland</h3>
<p>Under a Wayland compositor Emberspire draws natively (<code>--x11</code> forces X11). Full
screen covers every output. Wayland marks no output primary: the primary one is the output at the
top left corner (0,0) of the compositor's layout, else the first the compositor announces. On
sway and other wlroots compositors <code>swayidle</code> starts it after 5 minutes without input:</p>
<pre>swayidle -w timeout 300 'emberspire --fullscreen'</pre>
<p>It does not lock the session; it has not been tried together with a locker.</p>

<h2>Making your own packs</h2>
<p>A pack (<code>.kvr</code>) holds one MilkShape 3D model (MS3D, version 3 or 4) and one texture
per material of the model, in material order: 24- or 32-bit TGA images (uncompressed or
run-length encoded) and JPEG pictures. Textures must be powers of two on each side, and
at most )" +
           std::to_string(kMaxTextureSide) + R"( pixels wide and high: the saver refuses a larger
image. The tool <code>kvrpack</code> builds and checks them. It converts three kinds of input, and says so:
a TGA stored top to bottom or right to left, or with an image ID or origin, is rewritten bottom
to top without them (the saver shows rows in file order and refuses the rest); a PNG becomes a TGA
entry keeping its alpha (Windows decodes no PNG entries); a JPEG gets a density of 96 dpi
(Windows sizes JPEG textures by their density).</p>
<table>
<tr><th>Command</th><th>What it does</th></tr>
<tr><td><code>kvrpack create OUT.kvr MODEL.ms3d IMAGE[:alpha=N] ...</code></td><td>builds a pack; image i is the texture of material i; <code>alpha=1</code> makes the colour of the image's first pixel transparent, <code>alpha=2</code> takes transparency from brightness, 0 (the default) is opaque</td></tr>
<tr><td><code>kvrpack list PACK</code></td><td>the pack's entries: kind, alpha mode, offset and size</td></tr>
<tr><td><code>kvrpack info PACK [--json]</code></td><td>the model's vertices, triangles, groups, materials, joints and animation, and each texture's size</td></tr>
<tr><td><code>kvrpack extract PACK DIR</code></td><td>writes the model and every texture into a folder, to edit and pack again</td></tr>
<tr><td><code>kvrpack check PACK [--as city|sky|dragon]</code></td><td>loads the pack as the saver does, applies the rules of its role (from the name <code>c.kvr</code>, <code>b1.kvr</code> or <code>d.kvr</code>, or from <code>--as</code>) and prints <code>ok</code> or the message the saver would show, then the value at fault; it warns about entries that show differently on Windows or elsewhere</td></tr>
</table>
<p>What the saver expects of each pack:</p>
<dl>
<dt><code>c.kvr</code>, the city</dt>
<dd>Every group with a material below 7 is a building: the dragons steer round its box. Material 7
is the ground and scenery without a box, material 8 translucent scenery drawn last and blended
(lit windows, haze), materials 9 and above more scenery without a box. Give the pack a texture for
every material.</dd>
<dt><code>b1.kvr</code>, the sky</dt>
<dd>A dome whose faces are seen from inside; it is drawn 500 times its size, so a dome of radius
2.8 reaches 1400 units, round a city of 800 units.</dd>
<dt><code>d.kvr</code>, the dragon</dt>
<dd>A skeletal model facing +z, drawn at a quarter of its size, with at least 26 joints: joint 0
the root, joint 25 the mouth, whose +y axis the smoke follows. Its timeline runs at 30 frames a
second over frames 0 to 3000: flapping flight at frames 50 to 90, gliding at 190 to 260,
smoke-breathing flight at 320 to 440 and a hover at 610 to 810. Every texture of the pack is a
skin, and each dragon picks one at random.</dd>
</dl>
<p>Put the new pack into the data folder under the same name.</p>
</body>
</html>
)";
}

}  // namespace es
