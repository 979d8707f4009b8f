#!/usr/bin/env bash
# The fault table: the real program run against bad data, one row per fault.
# Each row copies the build's data (assets/ and models/, as symbolic links)
# into a folder of its own, applies one fault there, runs the program in that
# folder until it has drawn a number of frames, takes a picture of its window
# and closes it with Escape. A row passes when the program printed the row's
# designed lines and nothing unexpected, did not crash, kept drawing frames,
# still showed a picture where one is expected, and ended with the expected
# exit code.
#
#   bash fault_table.sh PROGRAM            (working directory: the build folder)
#
# OMBRAL_FAULT_FRAMES  frames each row draws before Escape (default 300; in
#                      the small window below the driver draws about 30 per
#                      second and core, with or without the sanitizers)
# OMBRAL_FAULT_JOBS    rows run at the same time (default: number of cores)
# OMBRAL_FAULT_ROWS    extended regular expression: run only matching rows
# OMBRAL_FAULT_ALL_SHADER_CASES=1  every shader file missing, empty and not
#                      compiling (default: each file with one of the three)
# OMBRAL_FAULT_KEEP=1  keep the rows' folders (output, window picture)
set -uo pipefail

program="$(readlink -f "$1")"
data="$PWD"
frames_wanted="${OMBRAL_FAULT_FRAMES:-300}"
jobs_at_once="${OMBRAL_FAULT_JOBS:-$(nproc)}"
row_filter="${OMBRAL_FAULT_ROWS:-.}"
# A row that has not drawn its frames after this long has stalled.
row_seconds_limit=180
# Every row has an X server of its own; DISPLAY is not needed.
# A window that shows only the clear colour has one colour; the show's
# darkest moments (a lantern and a little floor) still have more than this.
fewest_picture_colours=8
# The show opens in the dark (its first 2.5 s show a handful of colours), and
# on a calm machine the small window draws the frames within them: the
# picture waits until the show has also played this long. The program prints
# one frame-rate line per second of the show.
show_seconds_before_picture=4
# Longer than the show's other dark moment (1.2 s).
dark_moment_seconds=1.5
# A small window: most of a frame's cost on the software rasteriser grows
# with the window, and 64x36 (2304 pixels) draws about four times as many
# frames per second as 320x180 while the picture still shows the hatched
# scene in hundreds of colours.
window_width=64
window_height=36

command -v Xvfb >/dev/null || { echo "FAIL: needs Xvfb (each row gets a display of its own)"; exit 1; }
for needed in models/scene/ombral_scene_start.dae assets/music/Velmora_-_05_-_Siesta.mp3 assets/shaders; do
  [[ -e "$data/$needed" ]] || { echo "FAIL: $data/$needed is missing (bake the data first)"; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/ombral-faults.XXXXXX")"
if [[ "${OMBRAL_FAULT_KEEP:-0}" == 1 ]]; then echo "row folders kept in $work"; else trap 'rm -rf "$work"' EXIT; fi

# ---------------------------------------------------------------------------
# Fault helpers, run inside a row's folder. Every file there is a symbolic
# link into the build folder until a helper replaces it by a real file.
writes() {  # FILE TEXT: the file now holds exactly TEXT
  rm -f "$1"; printf '%b' "$2" >"$1"
}
removes() { rm -rf "$1"; }
truncates() {  # FILE: keeps the first half of the file
  local size; size="$(stat -L -c %s "$1")"
  head -c "$((size / 2))" "$1" >"$1.cut"; rm -f "$1"; mv "$1.cut" "$1"
}
empties_first_array() {  # FILE: the scene's first float array holds no value
  local original; original="$(readlink -f "$1")"; rm -f "$1"
  sed -E '0,/<float_array ([^>]*)count="[0-9]+">[^<]*</s//<float_array \1count="0"></' "$original" >"$1"
}
garbles() {  # FILE: bytes that are no image, scene or sound
  rm -f "$1"; head -c 4096 /dev/zero | tr '\0' 'x' >"$1"
}
greys() {  # FILE CHANNELS: the same picture with 1 (grey) or 2 (grey, alpha) channels
  local original; original="$(readlink -f "$1")"; rm -f "$1"
  if [[ "$2" == 1 ]]; then
    convert "$original" -colorspace Gray -define png:color-type=0 "PNG:$1"
  else
    convert "$original" -colorspace Gray -alpha set -define png:color-type=4 "PNG:$1"
  fi
}
sets_config() {  # TEXT: the application's configuration file
  writes assets/config.ini "$1"
}
small_config="fullscreen=false\nwidth=$window_width\nheight=$window_height\nMSAA=4\n"

# ---------------------------------------------------------------------------
# The rows: name, fault, designed lines, what the picture must show.
#   lines: extended regular expressions, one per line; each must match a
#          whole output line. Output lines the intact run does not print
#          must match one of these or the row's allowed lines.
#   picture: "scene" (a picture of many colours, 64x36), "any" (the fault
#          leaves no image to check), "none" (the program does not start).
#   exit: expected exit code (255 is -1).
#   arguments: the program's command line (words split on spaces).
# A designed line may come on standard output or standard error.
#   screen: the row's X screen, WIDTHxHEIGHT (default 1920x1080).
names=(); faults=(); lines=(); allowed=(); pictures=(); exits=(); envs=(); screens=(); arguments=()
row() {  # NAME FAULT LINES ALLOWED PICTURE EXIT [ENV] [SCREEN] [ARGUMENTS]
  names+=("$1"); faults+=("$2"); lines+=("$3"); allowed+=("$4"); pictures+=("$5"); exits+=("$6"); envs+=("${7:-}")
  screens+=("${8:-1920x1080}"); arguments+=("${9:-}")
}

row "intact data" ":" "" "" scene 0

# Shader files: missing, empty, not compiling. The messages name the stage,
# never the file; the driver's log follows each message.
driver_log='[0-9]+:[0-9]+\([0-9]+\): .*|(error|warning): .*|'
# A file without a stage is text that "#include" lines pull into programs of
# every stage.
stage_of() { case "$1" in *_vs.txt) echo VERTEX ;; *_fs.txt) echo FRAGMENT ;; *_gs.txt) echo GEOMETRY ;; *) echo '(VERTEX|FRAGMENT|GEOMETRY)' ;; esac; }
# Files without which no picture reaches the window: the scene program, the
# full-screen pass every post program shares, the combine pass, and the
# declarations the scene program and the combine pass include (the uniform
# blocks, the texture units and the GLSL spelling of both).
picture_needs() {
  case "$1" in
    basicShader_vs.txt | basicShader_fs.txt | base_vs.txt | 2tex_combine_fs.txt) echo any ;;
    uniform_blocks.txt | drawing_block.txt | texture_units.txt | shader_interface.txt) echo any ;;
    *) echo scene ;;
  esac
}
# Files the show never reads: programs built on demand (the lines of a
# frame as vectors resolve its depth with one). The show plays on and prints
# nothing; their faults are reported where they are used.
read_by_the_show() {
  case "$1" in depth_resolve_fs.txt) return 1 ;; *) return 0 ;; esac
}
not_glsl='#version 440 core\nvoid main() { this is not glsl; }\n'
shader_faults=(missing empty "not compiling")
shader_index=0
for path in "$data"/assets/shaders/*.txt; do
  file="$(basename "$path")"; stage="$(stage_of "$file")"; picture="$(picture_needs "$file")"
  compile_lines="SHADER_COMPILATION_ERROR: (VERTEX|FRAGMENT|GEOMETRY)|LINKING_ERROR PROGRAM: [0-9]+|$driver_log"
  for kind in "${shader_faults[@]}"; do
    # By default each file gets one of the three faults, in turn, so every
    # file and every fault is covered at a third of the cost.
    if [[ "${OMBRAL_FAULT_ALL_SHADER_CASES:-0}" != 1 ]] &&
      [[ "$kind" != "${shader_faults[$((shader_index % ${#shader_faults[@]}))]}" ]]; then
      continue
    fi
    if ! read_by_the_show "$file"; then
      row "shader $file empty (not read by the show)" "writes assets/shaders/$file ''" "" "" scene 0
      continue
    fi
    case "$kind" in
      missing)
        row "shader $file missing" "removes assets/shaders/$file" \
          $'SHADER FILE ERROR::COULD NOT READ FILE\nLINKING_ERROR PROGRAM: [0-9]+' "$compile_lines" "$picture" 0 ;;
      empty)
        row "shader $file empty" "writes assets/shaders/$file ''" \
          "SHADER_COMPILATION_ERROR: $stage"$'\nLINKING_ERROR PROGRAM: [0-9]+' "$compile_lines" "$picture" 0 ;;
      *)
        row "shader $file not compiling" "writes assets/shaders/$file '$not_glsl'" \
          "SHADER_COMPILATION_ERROR: $stage"$'\nLINKING_ERROR PROGRAM: [0-9]+' "$compile_lines" "$picture" 0 ;;
    esac
  done
  shader_index=$((shader_index + 1))
done

# The scene file: the import fails with Assimp's reason and the show runs on
# without geometry (lights, dust and post-processing still run).
scene=models/scene/ombral_scene_start.dae
row "scene file missing" "removes $scene" "ERROR::ASSIMP:: .+" "" any 0
row "scene file truncated" "truncates $scene" "ERROR::ASSIMP:: .+" "" any 0
row "scene file not Collada" "writes $scene 'this is not a Collada document\n'" "ERROR::ASSIMP:: .+" "" any 0
# Assimp's own reader crashes on an accessor that reads from an empty array;
# the import runs in a child process, so only the child dies.
row "scene file crashing the reader" "empties_first_array $scene" \
  "ERROR::ASSIMP:: the importer (crashed \(signal [0-9]+\)|ended with exit status [0-9]+) on $scene" "" any 0

# Textures: the material keeps a texture name without an image.
img=models/scene/img
row "texture missing" "removes $img/plaster.png" "Texture failed to load: $img/plaster\.png" "" scene 0
row "texture corrupt" "garbles $img/stone.png" "Texture failed to load: $img/stone\.png" "" scene 0
row "texture one channel" "greys $img/tatami.png 1" "Unsupported Texture format!$img/tatami\.png" "" scene 0
row "texture two channels" "greys $img/floor_planks.png 2" \
  "Unsupported Texture format!$img/floor_planks\.png" "" scene 0

# Tonal art maps: without settings no array is made; a bad tone image leaves
# its layer empty.
missing_settings="levels or tones number missing in config file"
row "tonal art map folder missing" "removes $img/drum_skin/TAM" \
  "Coudn't read config file for tonal Art map $img/drum_skin/TAM/"$'\n'"$missing_settings" "" scene 0
row "tonal art map settings file missing" "removes $img/dark_timber/TAM/config.ini" \
  "Coudn't read config file for tonal Art map $img/dark_timber/TAM/"$'\n'"$missing_settings" "" scene 0
row "tonal art map setting missing" "writes $img/roof_boards/TAM/config.ini 'levels=1\nwidth=512\nheight=512\n'" \
  "$missing_settings" "" scene 0
row "tonal art map setting zero" "writes $img/cushion_cloth/TAM/config.ini 'levels=1\ntones=0\nwidth=512\nheight=512\n'" \
  "$missing_settings" "" scene 0
row "tonal art map setting not a number" \
  "writes $img/floor_planks/TAM/config.ini 'levels=1\ntones=8\nwidth=wide\nheight=512\n'" \
  "Tonal art map setting width in $img/floor_planks/TAM/config\.ini is not a number in the int range; ignored"$'\n'"$missing_settings" \
  "" scene 0
row "tonal art map setting out of range" \
  "writes $img/stone/TAM/config.ini 'levels=1\ntones=8\nwidth=512\nheight=99999999999\n'" \
  "Tonal art map setting height in $img/stone/TAM/config\.ini is not a number in the int range; ignored"$'\n'"$missing_settings" \
  "" scene 0
row "tonal art map more tones than images" \
  "writes $img/light_wood/TAM/config.ini 'levels=1\ntones=10\nwidth=512\nheight=512\n'" \
  "Texture failed to load: $img/light_wood/TAM/tone8/level0\.png"$'\n'"Texture failed to load: $img/light_wood/TAM/tone9/level0\.png" \
  "" scene 0
row "tonal art map larger than the driver allows" \
  "writes $img/bronze/TAM/config.ini 'levels=1\ntones=8\nwidth=100000\nheight=100000\n'" "" "" scene 0
row "tonal art map tone image missing" "removes $img/plaster/TAM/tone3/level0.png" \
  "Texture failed to load: $img/plaster/TAM/tone3/level0\.png" "" scene 0
row "tonal art map tones beyond any array" \
  "writes $img/stone/TAM/config.ini 'levels=1\ntones=2147483647\nwidth=512\nheight=512\n'" \
  "Tonal art map $img/stone/TAM/config\.ini asks for 2147483647 tones, more than the driver's [0-9]+ array layers; no tone is read" \
  "" scene 0
row "tonal art map tone image two channels" "greys $img/tatami/TAM/tone2/level0.png 2" \
  "Unsupported Texture format!$img/tatami/TAM/tone2/level0\.png" "" scene 0

# Music and sound.
music=assets/music/Velmora_-_05_-_Siesta.mp3
row "music missing" "removes $music" "Could not play $music: .+" "" scene 0
row "music not an MP3" "garbles $music" "Could not play $music: .+" "" scene 0
row "no audio device" ":" "Couldn't create sound engine" "" scene 0 "SDL_AUDIODRIVER=no-such-driver"

# The application's configuration. A size or sample count that cannot be
# made is lowered to one that can, with a line. Rows whose window falls back
# to the default size or takes the whole screen get a screen of the small
# window's size, which then caps it.
small_screen="${window_width}x${window_height}"
default_on_small_screen="config\.ini: window size 1920x1080 is more than this screen offers \($small_screen\), using $small_screen"
default_samples="config\.ini: MSAA 16 is more than this driver offers \(4\), using 4"
row "configuration missing" "removes assets/config.ini" \
  "$default_on_small_screen"$'\n'"$default_samples" "" scene 0 "" "$small_screen"
row "configuration full screen alone" "sets_config 'fullscreen=true\n'" \
  "$default_on_small_screen"$'\n'"$default_samples" "" scene 0 "" "$small_screen"
row "configuration full screen at a size not a mode" "sets_config '${small_config}fullscreen=true\nwidth=32\nheight=18\n'" \
  "config\.ini: full screen at 32x18 is not a mode of this screen, using $small_screen" \
  "framebuffer size ${window_width}\*${window_height}" scene 0 "" "$small_screen"
row "configuration samples above the limit" "sets_config '${small_config}MSAA=16\n'" "$default_samples" "" scene 0
row "configuration samples 0" "sets_config '${small_config}MSAA=0\n'" "" "" scene 0
row "configuration samples 1" "sets_config '${small_config}MSAA=1\n'" "" "" scene 0
row "configuration samples negative" "sets_config '${small_config}MSAA=-4\n'" \
  "config\.ini: MSAA -4 is not a sample count, using no multisampling" "" scene 0
row "configuration width negative" "sets_config '${small_config}width=-64\n'" \
  "config\.ini: window size -64x36 is not positive, using $small_screen" "" scene 0 "" "$small_screen"
row "configuration height zero" "sets_config '${small_config}height=0\n'" \
  "config\.ini: window size 64x0 is not positive, using $small_screen" "" scene 0 "" "$small_screen"
row "configuration size huge" "sets_config '${small_config}width=100000\nheight=100000\n'" \
  "config\.ini: window size 100000x100000 is more than this screen offers \($small_screen\), using $small_screen" \
  "" scene 0 "" "$small_screen"
row "configuration unknown keys" "sets_config 'colour=blue\nWidth=999\n[window]\n# height=1\n$small_config'" "" "" scene 0
row "configuration bad numbers" \
  "sets_config 'width=wide\nheight=99999999999\nMSAA=\nfullscreen=yes\n$small_config'" \
  $'config.ini: width is not a whole number in range, keeping 1920\nconfig.ini: height is not a whole number in range, keeping 1080' \
  "" scene 0
row "configuration CRLF endings" "sets_config 'fullscreen=false\r\nwidth=$window_width\r\nheight=$window_height\r\nMSAA=4\r\n'" \
  "" "" scene 0

# A person's own model (--scene) that cannot be drawn: one line on standard
# error naming the file and the reason, and exit code 2 (before any window
# where that can be known). A missing texture costs the texture only (and,
# as for the show's materials, its tonal art map is looked for beside it).
loading='OpenGL [0-9.]+ .+|Loading assets\.\.\.'
own=models/own
row "own model missing" ":" "ombral: $own/absent\.obj: no such file" "" none 2 "" "" "--scene $own/absent.obj"
row "own model in a format no reader takes" "mkdir -p $own && writes $own/notes.xyz 'solid nothing\n'" \
  "ombral: $own/notes\.xyz: no reader for \.xyz files" "" none 2 "" "" "--scene $own/notes.xyz"
row "own model without triangles" "mkdir -p $own && writes $own/strokes.obj 'v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\n'" \
  "ombral: $own/strokes\.obj: no triangles" "$loading" none 2 "" "" "--scene $own/strokes.obj"
row "own model not what its extension says" "mkdir -p $own && garbles $own/ship.glb" \
  "ombral: $own/ship\.glb: .+" "$loading|ERROR::ASSIMP:: .+" none 2 "" "" "--scene $own/ship.glb"
row "own model crashing the reader" "mkdir -p $own && cp -P $scene $own/room.dae && empties_first_array $own/room.dae" \
  "ombral: $own/room\.dae: the importer crashed \(signal [0-9]+\)" "$loading|ERROR::ASSIMP:: .+" none 2 "" "" \
  "--scene $own/room.dae"
row "own model texture missing" \
  "mkdir -p $own && writes $own/tile.mtl 'newmtl tile\nKd 0.8 0.7 0.6\nmap_Kd absent.png\n' && writes $own/tile.obj 'mtllib tile.mtl\nusemtl tile\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\nf 1/1 2/2 5/5\nf 2/2 3/3 5/5\nf 3/3 4/4 5/5\nf 4/4 1/1 5/5\nf 1/1 4/4 3/3 2/2\n'" \
  "Texture failed to load: .*absent\.png" \
  "absent\.png|Coudn't read config file for tonal Art map .*|levels or tones number missing in config file" \
  scene 0 "" "" "--scene $own/tile.obj"

# Start-up failures end the program with -1.
row "no 4.4 core context" ":" "" "" none 255 "MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330"
row "no display" ":" "failed to initialize GLFW\." "" none 255 "DISPLAY="

# ---------------------------------------------------------------------------
frame_count() {  # sum of the frame-rate lines: about the frames drawn
  awk '/^[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?$/ { s += $1 } END { printf "%d", s }' "$1"
}
show_seconds() {  # the number of frame-rate lines: seconds of the show played
  grep -cE '^[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?$' "$1"
}

# Runs row $1 in its own folder; writes "PASS|FAIL <text>" to result.
run_row() {
  local i="$1" dir="$work/row$1"
  mkdir -p "$dir"
  # Real folders with links to the files: the data folders may themselves be
  # links (the sanitizer build links the main build's data), and a fault must
  # never reach through a linked folder into the shared data.
  cp -rsL "$data/assets" "$data/models" "$dir/"
  if [[ -n "$(find "$dir" -type l -xtype d)" ]]; then
    echo "FAIL a linked folder in the row's copy: $(find "$dir" -type l -xtype d | head -1)" >"$dir/result"
    return
  fi
  local result="$dir/result" out="$dir/out" err="$dir/err"
  (cd "$dir" && writes assets/config.ini "$small_config" && eval "${faults[$i]}") >"$dir/fault.log" 2>&1 ||
    { echo "FAIL could not apply the fault: $(head -3 "$dir/fault.log")" >"$result"; return; }

  # A display of its own, so that no other row's window covers this one's.
  Xvfb -displayfd 3 -screen 0 "${screens[$i]}x24" -nolisten tcp 3>"$dir/display" 2>/dev/null &
  local server=$!
  for _ in $(seq 1 50); do [[ -s "$dir/display" ]] && break; sleep 0.1; done
  local DISPLAY=":$(head -1 "$dir/display")"
  export DISPLAY

  # One rendering thread per program: rows run side by side. The output
  # file exists before the program starts, so the first poll can read it.
  : >"$out"
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$dir" && exec env SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1 ${envs[$i]} "$program" ${arguments[$i]}) >"$out" 2>"$err" &
  local pid=$! waited=0 status picture_note=""
  if [[ "${pictures[$i]}" != none ]]; then
    # Polled four times a second: a row that is done stops spinning frames
    # within a quarter second (its frames take the core from the other
    # rows), and the checks' own processes still take next to none.
    until { (($(frame_count "$out") >= frames_wanted)) && (($(show_seconds "$out") >= show_seconds_before_picture)); } ||
      ! kill -0 "$pid" 2>/dev/null; do
      sleep 0.25; waited=$((waited + 1))
      ((waited > row_seconds_limit * 4)) && break
    done
    local window
    window="$(xdotool search --name '^OMBRAL-2018$' 2>/dev/null | head -1)"
    if kill -0 "$pid" 2>/dev/null && [[ -n "$window" ]]; then
      import -window "$window" "$dir/picture.png" 2>/dev/null
      # The show also goes dark for about a second when the beam gives way
      # to the lanterns (near 14 s, where a loaded machine's rows stand at
      # their 300th frame): a dark picture is taken again a little later.
      local attempt
      for attempt in 1 2; do
        [[ "${pictures[$i]}" == scene ]] || break
        (($(identify -format '%k' "$dir/picture.png" 2>/dev/null || echo 0) >= fewest_picture_colours)) && break
        sleep "$dark_moment_seconds"
        import -window "$window" "$dir/picture.png" 2>/dev/null
      done
      xdotool key --window "$window" Escape
    fi
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$pid" 2>/dev/null; then
      kill -9 "$pid"; wait "$pid"; kill "$server"; wait "$server"
      echo "FAIL still running after Escape" >"$result"
      return
    fi
  else
    # The program is expected to give up at start-up.
    for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$pid" 2>/dev/null; then
      kill -9 "$pid"; wait "$pid"; kill "$server"; wait "$server"
      echo "FAIL started and kept running" >"$result"
      return
    fi
  fi
  wait "$pid"; status=$?
  kill "$server"; wait "$server" 2>/dev/null

  local problems=()
  ((status == ${exits[$i]})) || problems+=("exit code $status, expected ${exits[$i]}")
  grep -qE "AddressSanitizer|LeakSanitizer|runtime error:|Segmentation fault|Aborted" "$err" &&
    problems+=("sanitizer or crash report: $(grep -m1 -E "ERROR|runtime error" "$err")")
  local expected
  while IFS= read -r expected; do
    [[ -z "$expected" ]] && continue
    # Both files given to grep itself: in a pipe, grep -q leaves at its first
    # match and the writer's next write (pipefail) would count as no match.
    grep -qxE -- "$expected" "$out" "$err" || problems+=("no line matching '$expected'")
  done <<<"${lines[$i]}"
  # Lines the intact run does not print must be designed or allowed ones.
  if ((i > 0)); then
    while [[ ! -e "$work/intact-lines" ]]; do sleep 0.5; done
    local pattern="${lines[$i]//$'\n'/|}"
    [[ -n "${allowed[$i]}" ]] && pattern="${pattern:+$pattern|}${allowed[$i]}"
    local unexpected
    # The loading's phase lines carry their own times, which differ from
    # one run to the next: compared without them.
    unexpected="$(grep -vxF -f "$work/intact-lines" "$out" | grep -vxE '[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?' |
      grep -vxE 'Loading: .+ \.\.\. [0-9]+\.[0-9] s' | grep -vxE -- "${pattern:-^$}" | head -3)"
    [[ -n "$unexpected" ]] && problems+=("unexpected output: ${unexpected//$'\n'/ / }")
  fi
  local frames; frames="$(frame_count "$out")"
  case "${pictures[$i]}" in
    none)
      [[ "${exits[$i]}" != 0 && -n "${lines[$i]}" ]] || [[ ! -s "$out" ]] || problems+=("printed: $(head -c 200 "$out")")
      ;;
    *)
      ((frames >= frames_wanted)) || problems+=("only about $frames frames drawn")
      if [[ ! -f "$dir/picture.png" ]]; then
        problems+=("no window picture")
      elif [[ "${pictures[$i]}" == scene ]]; then
        local colours size
        colours="$(identify -format '%k' "$dir/picture.png")"
        size="$(identify -format '%wx%h' "$dir/picture.png")"
        ((colours >= fewest_picture_colours)) || problems+=("the window shows only $colours colours")
        [[ "$size" == "${window_width}x${window_height}" ]] || problems+=("window is $size")
        picture_note=", picture of $colours colours"
      fi
      ;;
  esac

  if ((${#problems[@]})); then
    printf 'FAIL %s\n' "$(IFS=';'; echo "${problems[*]}")" >"$result"
  else
    local designed; designed="$(grep -m1 -xE -- "${lines[$i]%%$'\n'*}" "$out" 2>/dev/null)"
    echo "PASS ~$frames frames$picture_note${designed:+; printed \"$designed\"}" >"$result"
  fi
}

selected=()
for i in "${!names[@]}"; do
  ((i == 0)) || [[ "${names[$i]}" =~ $row_filter ]] && selected+=("$i")
done
# Start order: the intact run first (its lines are what every run prints
# anyway; the other rows wait for them before judging their own output),
# then the rows in table order (every row's window is small, so none takes
# much longer than the others).
order=(0 "${selected[@]:1}")
started=$SECONDS
for i in "${order[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs_at_once)); do wait -n; done
  if ((i == 0)); then
    { run_row 0
      grep -vxE '[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?' "$work/row0/out" >"$work/intact-lines.part"
      mv "$work/intact-lines.part" "$work/intact-lines"; } &
  else
    run_row "$i" &
  fi
done
wait

failures=0
for i in "${selected[@]}"; do
  result="$(cat "$work/row$i/result" 2>/dev/null || echo "FAIL no result")"
  printf '%-48s %s\n' "${names[$i]}" "$result"
  if [[ "$result" != PASS* ]]; then
    failures=$((failures + 1))
    sed 's/^/    | /' "$work/row$i/out" | grep -vE '\| [0-9.e+-]+$' | tail -15
    sed 's/^/    ! /' "$work/row$i/err" | tail -5
  fi
done
echo "${#selected[@]} rows, $failures failed, $((SECONDS - started)) s ($frames_wanted frames each, $jobs_at_once at a time)"
((failures == 0))
