#!/usr/bin/python3
"""The real program driven through the display server, as a person drives it.

The program's test variant (QuilloraTestHooks.exe), copied into a folder of
its own with its settings file, runs against a stand-in instance of its own.
Everything reaches it as X input made by xdotool: pointer moves and clicks
placed from the windows' own positions (found by title with xdotool, placed
with xwininfo, the controls' client rectangles asked of the program's
control query), and keys typed one by one, Latin and Chinese. Checked:
  - Space on the 文字转语音 card (reached by Shift+Tab) opens the text page
    without typing a space into its editor;
  - what is typed right after the text page opens lands in the editor, and
    the keyboard stays there (no voice picker opens on the space);
  - after 多音字 the reading typed next lands between "[=" and "]";
  - keys typed while the pointer rests on 插入停顿 or 多音字 (their hover
    menus open) go on into the editor, as do those typed after the pointer
    moved away and the menu closed;
  - the pause menu shown by resting the pointer on 插入停顿 closes when
    another program's window is activated with the pointer left there, and
    moving over 插入停顿 meanwhile opens no menu again;
  - the SSML the stand-in received holds the text and the reading;
  - 开始转换 ends in the result window and an mp3 in the output folder;
  - Return pressed straight after switching to 音频转文字 reaches that page's
    first control (添加文件: its file dialog opens), not the page itself;
  - the close box and the quit question's OK end the program with status 0,
    without a crash dump or the crash reporter.
A screenshot of the text page after typing is saved and its editor checked
for drawn text, and 插入停顿 and 多音字 for not being drawn hot any more.

Usage: program_typing_test.py BIN_DIR SCREENSHOT_DIR WORK_DIR
Run inside the Windows test session (tools/test-session.sh), which exports
DISPLAY, WINE, WINEPREFIX and QUILLORA_STANDIN. Exit status 77 (skipped) only
outside CI when there is no such session.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time
import urllib.request

SKIPPED = 77
MAIN_TITLE = "Tavrin文字语音转换器"
MAIN_CLASS = "_QuilloraMainWnd_"
MESSAGE_CLASS = "MessageWnd"
MENU_CLASS = "TrellisMenuWnd"
KEY_DELAY_MS = "120"  # faster than about 40 ms a key, Chinese characters are lost
SYNTHESIS = "/colud/tts/text2voice.php"

problems = []


def problem(text):
    print("program_typing_test: " + text, file=sys.stderr)
    problems.append(text)


def log(text):
    print("program_typing_test: " + text, flush=True)


def wait_until(done, seconds, step=0.2):
    end = time.monotonic() + seconds
    while True:
        value = done()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


# --- The stand-in instance ---

class Standin:
    def __init__(self, control):
        self.control = control.rstrip("/")
        reply = self._call("POST", "/instances", {})
        self.id = reply["id"]
        self.urls = reply["urls"]
        self.ca_pem = reply["caPem"]
        self.rsa_pem = reply["rsaPublicPem"]

    def _call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.control + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=30) as reply:
            return json.loads(reply.read().decode("utf-8"))

    def requests(self, path):
        return self._call("GET", "/instances/%s/requests?path=%s" % (self.id, path))

    def count(self, path):
        return self._call("GET", "/instances/%s/count?path=%s" % (self.id, path))["count"]

    def release(self):
        try:
            self._call("DELETE", "/instances/" + self.id)
        except OSError:
            pass


# --- The program's windows ---

def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Inspector:
    """Asks the running test variant's control query through the query tool
    of the build (TestControlQuery.exe, run under Wine): its shown windows by
    class, and their named controls (visible, enabled, client rectangle,
    text)."""

    def __init__(self, bin_dir):
        self.tool = os.path.join(bin_dir, "TestControlQuery.exe")
        self.classes = {}  # window handle -> its class, for control()
        self.clients = {}  # window handle -> its client size

    def _ask(self, *arguments):
        try:
            done = subprocess.run([os.environ["WINE"], self.tool, *arguments], capture_output=True,
                                  timeout=30, stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            return None
        lines = [line for line in done.stdout.decode("utf-8", errors="replace").splitlines()
                 if line.startswith("{")]
        try:
            return json.loads(lines[-1]) if lines else None
        except ValueError:
            return None

    def window(self, class_name):
        reply = self._ask("window", class_name)
        if not reply or not reply.get("window"):
            return None
        self.classes[reply["window"]] = class_name
        self.clients[reply["window"]] = tuple(reply["client"])
        return reply["window"]

    def control(self, hwnd, name):
        class_name = self.classes.get(hwnd)
        if class_name is None:
            return None
        reply = self._ask("control", class_name, name)
        if not reply or not reply.get("found") or reply.get("window") != hwnd:
            return None
        reply["rect"] = tuple(reply["rect"])
        return reply

    def client_size(self, hwnd):
        return self.clients.get(hwnd)


def x_windows(title):
    """The visible X windows with exactly this title, as (id, x, y, width, height)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                           capture_output=True, text=True).stdout.split()
    placed = []
    for window in found:
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        values = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("width", "Width"), ("height", "Height")):
            match = re.search(r"^\s*%s:\s*(-?\d+)" % label, info, re.M)
            if match:
                values[key] = int(match.group(1))
        if len(values) == 4:
            placed.append((window, values["x"], values["y"], values["width"], values["height"]))
    return placed


def x_window_of(title, size=None):
    """The X window of a program window: by its title, the one of the given
    client size when several share the title (a system message box carries
    the main window's title too)."""
    candidates = x_windows(title)
    if size is not None:
        candidates = [c for c in candidates if (c[3], c[4]) == size] or candidates
    return max(candidates, key=lambda c: c[3] * c[4]) if candidates else None


def shown_x_windows():
    """The ids of the visible X windows that have a title."""
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                              capture_output=True, text=True).stdout.split())


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=False)


def move_to_control(inspector, hwnd, title, name):
    """Moves the pointer onto the middle of the named control of a window."""
    control = wait_until(lambda: (lambda c: c if c and c["visible"] and c["rect"][2] > c["rect"][0] else None)(
        inspector.control(hwnd, name)), 10)
    if control is None:
        problem("no visible control %s in window %s" % (name, title))
        return False
    window = x_window_of(title, inspector.client_size(hwnd))
    if window is None:
        problem("no X window titled %s" % title)
        return False
    left, top, right, bottom = control["rect"]
    x = window[1] + (left + right) // 2
    y = window[2] + (top + bottom) // 2
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.3)
    return True


def click_control(inspector, hwnd, title, name):
    """Moves the pointer onto the named control of a window and clicks it."""
    if not move_to_control(inspector, hwnd, title, name):
        return False
    xdotool("click", "1")
    time.sleep(0.5)
    return True


def press_off(inspector, hwnd, title, name):
    """Presses the left button on the named control and releases it off the
    control: it takes the keyboard focus without being clicked."""
    if not move_to_control(inspector, hwnd, title, name):
        return False
    control = inspector.control(hwnd, name)
    window = x_window_of(title, inspector.client_size(hwnd))
    xdotool("mousedown", "1")
    time.sleep(0.3)
    xdotool("mousemove", str(window[1] + control["rect"][0] - 20), str(window[2] + control["rect"][3] + 20))
    time.sleep(0.3)
    xdotool("mouseup", "1")
    time.sleep(0.5)
    return True


def control_on_screen(inspector, hwnd, title, name):
    """The named control's rectangle on the screen, or None."""
    control = inspector.control(hwnd, name)
    window = x_window_of(title, inspector.client_size(hwnd))
    if control is None or window is None:
        return None
    left, top, right, bottom = control["rect"]
    return (window[1] + left, window[2] + top, window[1] + right, window[2] + bottom)


def leave_for_another_window(inspector, main, environment):
    """Rests the pointer on 插入停顿 until its menu shows, then activates the
    window of another program (the prefix's notepad, placed clear of the
    button) while the pointer stays there: no menu window of the program may
    remain, and moving over 插入停顿 meanwhile opens none. When the system
    does not deactivate the program that way, a click on the other window
    does. The main window is activated again afterwards. False when the run
    cannot go on."""
    if not move_to_control(inspector, main, MAIN_TITLE, "btnInterval"):
        return False
    if wait_until(lambda: inspector.window(MENU_CLASS), 10) is None:
        problem("resting the pointer on 插入停顿 opened no menu")
        return True
    button = control_on_screen(inspector, main, MAIN_TITLE, "btnInterval")
    if button is None:
        problem("插入停顿 has no place on the screen")
        return True
    other = subprocess.Popen([os.environ["WINE"], "notepad"], env=environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    try:
        def other_window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "notepad.exe"],
                                   capture_output=True, text=True).stdout.split()
            return found[-1] if found else None
        window = wait_until(other_window, 30)
        if window is None:
            problem("the other program's window did not appear")
            return True
        time.sleep(1.0)
        # Small, in the screen's corner farthest from the button.
        width, height = 240, 160
        screen = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True).stdout.split()
        screen_width, screen_height = (int(v) for v in screen) if len(screen) == 2 else (1024, 768)
        left = 0 if button[0] > screen_width // 2 else screen_width - width - 20
        top = 0 if button[1] > screen_height // 2 else screen_height - height - 40
        xdotool("windowsize", window, str(width), str(height))
        xdotool("windowmove", window, str(left), str(top))
        time.sleep(0.5)
        centre = ((button[0] + button[2]) // 2, (button[1] + button[3]) // 2)
        xdotool("mousemove", str(centre[0]), str(centre[1]))
        xdotool("windowactivate", "--sync", window)
        if wait_until(lambda: inspector.window(MENU_CLASS) is None, 10) is None:
            log("the pause menu still shows after activating another window with the pointer on 插入停顿 "
                "(the program kept the activation, or the menu opened again); the other window is clicked instead")
            xdotool("mousemove", str(left + width // 2), str(top + height // 2))
            xdotool("click", "1")
            if wait_until(lambda: inspector.window(MENU_CLASS) is None, 10) is None:
                problem("the pause menu stayed open over another program's window")
                return True
            xdotool("mousemove", str(centre[0]), str(centre[1]))
        # The inactive window still gets the pointer's moves over the button.
        for dx in (3, -3, 0):
            xdotool("mousemove", str(centre[0] + dx), str(centre[1]))
            time.sleep(0.3)
        time.sleep(1.0)
        if inspector.window(MENU_CLASS) is not None:
            problem("the pause menu opened again over another program's window")
    finally:
        other.kill()
        other.wait()
    time.sleep(1.0)
    if not click_control(inspector, main, MAIN_TITLE, "editText2Vioce"):
        return False
    xdotool("key", "ctrl+End")
    time.sleep(0.5)
    return True


def type_keys(text):
    xdotool("type", "--delay", KEY_DELAY_MS, text)
    time.sleep(0.8)


def editor_text(inspector, main):
    control = inspector.control(main, "editText2Vioce")
    return control["text"] if control else None


def wait_for_editor(inspector, main, expected, seconds=5):
    return wait_until(lambda: editor_text(inspector, main) == expected, seconds) is not None


def count_pixels(png, rect, chosen):
    """Pixels in rect whose (r, g, b) the predicate chooses."""
    from PIL import Image  # Debian's python3-pil
    image = Image.open(png).convert("RGB")
    left, top, right, bottom = rect
    count = 0
    for y in range(max(top, 0), min(bottom, image.height)):
        for x in range(max(left, 0), min(right, image.width)):
            count += 1 if chosen(*image.getpixel((x, y))) else 0
    return count


def dark_pixels(png, rect):
    return count_pixels(png, rect, lambda r, g, b: r + g + b < 200)


def hot_text_pixels(png, rect):
    """Pixels of the toolbar buttons' blue hot text colour (#5B7AF2) in rect."""
    return count_pixels(png, rect, lambda r, g, b: b > 200 and r < 150 and g < 170)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    bin_dir, shot_dir, work = sys.argv[1:4]
    in_ci = os.environ.get("CI") == "true"
    missing = [name for name in ("DISPLAY", "WINE", "WINEPREFIX", "QUILLORA_STANDIN") if not os.environ.get(name)]
    if missing:
        text = "no test session (%s not set); run it through tools/test.sh" % ", ".join(missing)
        if in_ci:
            problem(text)
            return 1
        log(text + "; skipped")
        return SKIPPED
    for tool in ("xdotool", "xwininfo"):
        if shutil.which(tool) is None:
            problem("%s is missing (tools/install-packages.sh installs it)" % tool)
            return 1

    # The program in a folder of its own: its settings file, account record
    # and any crash dump live beside it.
    shutil.rmtree(work, ignore_errors=True)
    program_dir = os.path.join(work, "program")
    output_dir = os.path.join(work, "output")
    os.makedirs(program_dir)
    os.makedirs(output_dir)
    os.makedirs(shot_dir, exist_ok=True)
    shutil.copy2(os.path.join(bin_dir, "QuilloraTestHooks.exe"), program_dir)
    for helper in ("ffmpeg.exe", "Crashvane.exe", "Pagemint.exe", "Updrift.exe"):
        if os.path.exists(os.path.join(bin_dir, helper)):
            os.symlink(os.path.join(bin_dir, helper), os.path.join(program_dir, helper))
    with open(os.path.join(program_dir, "quillora.ini"), "w", encoding="ascii", newline="\r\n") as ini:
        ini.write("[soft]\nDriveUrlW2V=%s\n" % windows_path(output_dir))

    standin = Standin(os.environ["QUILLORA_STANDIN"])
    program = None
    try:
        ca_file = os.path.join(work, "ca.pem")
        rsa_file = os.path.join(work, "rsa.pem")
        with open(ca_file, "w") as file:
            file.write(standin.ca_pem)
        with open(rsa_file, "w") as file:
            file.write(standin.rsa_pem)
        environment = dict(os.environ, LC_ALL="zh_CN.UTF-8", LANG="zh_CN.UTF-8",
                           QUILLORA_TEST_SPEECH_URL=standin.urls["speechHttps"],
                           QUILLORA_TEST_MANAGEMENT_URL=standin.urls["managementHttps"],
                           QUILLORA_TEST_LOGIN_URL=standin.urls["login"],
                           QUILLORA_TEST_CA_FILE=windows_path(ca_file),
                           QUILLORA_TEST_RSA_KEY_FILE=windows_path(rsa_file),
                           QUILLORA_SCREENSHOT_DIR=windows_path(shot_dir))
        with open(os.path.join(work, "program.log"), "w") as program_log:
            program = subprocess.Popen([os.environ["WINE"], os.path.join(program_dir, "QuilloraTestHooks.exe")],
                                       cwd=program_dir, env=environment, stdout=program_log,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        inspector = Inspector(bin_dir)
        drive(inspector, standin, program, environment, bin_dir, shot_dir, output_dir)
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        standin.release()
    return 1 if problems else 0


def drive(inspector, standin, program, environment, bin_dir, shot_dir, output_dir):
    main = wait_until(lambda: inspector.window(MAIN_CLASS), 60)
    if main is None:
        problem("the main window did not appear")
        return
    if wait_until(lambda: standin.count("/colud/tts/voiceList.php") >= 1
                  and standin.count("/colud/tts/voiceEmotion.php") >= 1, 30) is None:
        problem("the program did not fetch the voice catalogue")
        return
    if wait_until(lambda: x_window_of(MAIN_TITLE), 20) is None:
        problem("no X window titled %s" % MAIN_TITLE)
        return
    time.sleep(1.5)

    # The text page opened from the keyboard: the 音频转文字 card takes the
    # focus from a press released off it (no click), Shift+Tab steps back to
    # the 文字转语音 card and Space opens its page. The editor gets the caret,
    # but not the space.
    if not press_off(inspector, main, MAIN_TITLE, "btnShowVoice2Text"):
        return
    xdotool("key", "shift+Tab")
    time.sleep(0.5)
    xdotool("key", "space")
    if wait_until(lambda: (inspector.control(main, "editText2Vioce") or {}).get("visible"), 10) is None:
        problem("Shift+Tab and Space on the home cards did not open the text page")
        return
    time.sleep(1.0)
    if editor_text(inspector, main) != "":
        problem("the Space that opened the text page reached its editor: it holds %r"
                % editor_text(inspector, main))

    # Typing right away: the page opens with the caret in the editor.
    type_keys("abc def")
    if not wait_for_editor(inspector, main, "abc def"):
        problem("typed 'abc def' right after the page opened; the editor holds %r"
                % editor_text(inspector, main))
    if inspector.window("VoiceTypeWnd"):
        problem("the voice picker opened while typing (a button had the keyboard focus)")
        return
    type_keys("你好银行")
    if not wait_for_editor(inspector, main, "abc def你好银行"):
        problem("typed Chinese text; the editor holds %r" % editor_text(inspector, main))

    # 多音字 puts "[=]" at the caret and the reading typed next goes inside it.
    before = editor_text(inspector, main) or ""
    if not click_control(inspector, main, MAIN_TITLE, "btnPolyphone"):
        return
    if not wait_for_editor(inspector, main, before + "[=]"):
        problem("多音字 did not put its mark at the caret; the editor holds %r" % editor_text(inspector, main))
    type_keys("hang2")
    if not wait_for_editor(inspector, main, before + "[=hang2]"):
        problem("typed the reading after 多音字; the editor holds %r" % editor_text(inspector, main))
    if inspector.window("VoiceTypeWnd"):
        problem("the voice picker opened while typing the reading")
        return

    # Keys typed while the pointer rests on a button with a hover menu, and
    # after it moved away: all of them go on into the editor.
    xdotool("key", "ctrl+End")  # out of the reading's brackets
    time.sleep(0.5)
    for button, label, typed in (("btnInterval", "插入停顿", ("abc", "def", "ghi")),
                                 ("btnPolyphone", "多音字", ("jkl", "mno音", "pqr"))):
        before = editor_text(inspector, main) or ""
        type_keys(typed[0])
        if not move_to_control(inspector, main, MAIN_TITLE, button):
            return
        if wait_until(lambda: inspector.window(MENU_CLASS), 10) is None:
            problem("resting the pointer on %s opened no menu" % label)
        type_keys(typed[1])
        if not move_to_control(inspector, main, MAIN_TITLE, "editText2Vioce"):
            return
        if wait_until(lambda: inspector.window(MENU_CLASS) is None, 10) is None:
            problem("the menu of %s stayed open after the pointer moved away" % label)
        type_keys(typed[2])
        expected = before + "".join(typed)
        if not wait_for_editor(inspector, main, expected):
            problem("typed %r around resting the pointer on %s; the editor holds %r, not %r"
                    % (typed, label, editor_text(inspector, main), expected))
        if inspector.window("VoiceTypeWnd"):
            problem("the voice picker opened while typing around %s's menu" % label)
            return

    # Another program's window takes the activation while the pause menu
    # shows: the menu goes with it.
    if not leave_for_another_window(inspector, main, environment):
        return

    editor = inspector.control(main, "editText2Vioce")
    shot = os.path.join(shot_dir, "program-typing-text-page.png")
    if os.path.exists(shot):
        os.remove(shot)
    subprocess.run([os.environ["WINE"], os.path.join(bin_dir, "QuilloraWindowShot.exe"),
                    os.path.basename(shot)], env=environment, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    if not os.path.exists(shot):
        problem("no screenshot of the text page was saved")
    elif editor is not None and dark_pixels(shot, editor["rect"]) < 40:
        problem("the screenshot %s shows no text in the editor" % shot)
    if os.path.exists(shot):
        # The pointer left 多音字 straight into the editor, and 插入停顿 for
        # the editor after the other program: neither button may still be
        # drawn hot (its blue hot text).
        for name, label in (("btnPolyphone", "多音字"), ("btnInterval", "插入停顿")):
            button = inspector.control(main, name)
            if button is not None and hot_text_pixels(shot, button["rect"]) > 20:
                problem("the screenshot %s shows %s still hot with the pointer in the editor" % (shot, label))

    # The conversion, and what the stand-in received.
    if not click_control(inspector, main, MAIN_TITLE, "btnConvertText2Voice"):
        return
    result = wait_until(lambda: inspector.window(MESSAGE_CLASS), 120)
    if result is None:
        problem("no result window after 开始转换")
        return
    requests = standin.requests(SYNTHESIS)
    ssml = requests[-1].get("text", "") if requests else ""
    log("the stand-in received: %s" % ssml)
    for part in ("abc def你好银", '<phoneme alphabet="py" ph="hang2">行</phoneme>', "abcdefghijklmno音pqr"):
        if part not in ssml:
            problem("the SSML lacks %r: %r" % (part, ssml))
    if not [name for name in os.listdir(output_dir) if name.endswith(".mp3")]:
        problem("no mp3 in the output folder %s" % output_dir)
    time.sleep(0.8)
    if not click_control(inspector, result, MESSAGE_CLASS, "closebtn"):
        return
    if wait_until(lambda: inspector.window(MESSAGE_CLASS) is None, 10) is None:
        problem("the result window did not close")
        return

    # Switching pages and pressing a key straight away: the key reaches the
    # control the new page's tab step gives the focus to (its first one).
    shown = shown_x_windows()
    if not move_to_control(inspector, main, MAIN_TITLE, "btnVoice2TextShow"):
        return
    xdotool("click", "1")
    xdotool("key", "Return")
    dialog = wait_until(lambda: shown_x_windows() - shown, 15)
    if not dialog:
        problem("Return right after switching to 音频转文字 opened no file dialog of 添加文件")
    else:
        time.sleep(0.5)
        xdotool("key", "Escape")
        if wait_until(lambda: not (shown_x_windows() & dialog), 10) is None:
            problem("the file dialog of 添加文件 did not close on Escape")
        time.sleep(0.5)

    # Quitting through the close box and the quit question.
    if not click_control(inspector, main, MAIN_TITLE, "closeBtn"):
        return
    question = wait_until(lambda: inspector.window(MESSAGE_CLASS), 10)
    if question is None:
        problem("the close box asked no quit question")
        return
    time.sleep(0.8)
    if not click_control(inspector, question, MESSAGE_CLASS, "btn_ok"):
        return
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        problem("the program did not end after the quit question's OK")
        return
    if status != 0:
        problem("the program ended with status %d (0x%08X)" % (status, status & 0xFFFFFFFF))
    program_dir = os.path.dirname(program.args[1])
    dumps = [name for name in os.listdir(program_dir) if name.lower().endswith(".dmp")]
    if dumps or os.path.isdir(os.path.join(program_dir, "crash")):
        problem("the program left a crash dump: %s" % (dumps or ["crash/"]))


if __name__ == "__main__":
    sys.exit(main())
