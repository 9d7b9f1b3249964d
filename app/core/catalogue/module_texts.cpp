// The catalogue's long texts: one-line summaries, the three "How to use" steps and the
// privacy notes. Apostrophes are the plain ' and quotation marks the typographic “ and ”.
#include <cstddef>

#include "app/core/catalogue/catalogue_hosts.h"
#include "app/core/catalogue/module.h"

namespace velmora {
namespace {

// One row of long texts per tool, kept apart from the identity table and looked up by the tool's
// enum value in the same way.
struct ModuleTexts {
    Module module;
    // A single sentence shown under the tool's title.
    std::string_view summary;
    // Exactly three steps per tool, returned by reference from howTo.
    std::array<std::string_view, 3> howTo;
    // Says what the tool can see or send and where its data stays.
    std::string_view privacyNote;
};

// Row i must be the tool kAllModules[i]. Texts that name a host splice in the macros from
// catalogue_hosts.h by adjacent-literal concatenation, so changing a host there changes these
// texts at compile time. These texts also serve as translation keys, so rewording one changes its
// key. All rows are constexpr data with static storage, so the string_views handed out below stay
// valid for the whole run.
constexpr std::array<ModuleTexts, 21> kTexts{{
    {Module::duskveil,
     "Turns any website dark and keeps sites that are already dark as they are.",
     {"Click the moon icon in your browser's toolbar to turn dark mode on or off.",
      "Use “On this site” to skip a site that already looks good.",
      "If a site looks wrong, switch its style from Smart to Simple invert."},
     "Needs access to the websites you choose so it can restyle them. It changes only how pages "
     "look and never reads or sends their content."},
    {Module::sinistrel,
     "Fixes Arabic text direction on sites like ChatGPT, Claude and Notion.",
     {"Open ChatGPT, Claude, Notion or another site in your list.",
      "Arabic paragraphs, lists and the message box switch to right-to-left automatically; code "
      "stays left-to-right.",
      "Add more sites below, or let it work on every site."},
     "Needs access to the sites where it works so it can change text direction. It doesn't read or "
     "send what's on the page."},
    {Module::crumbgate,
     "Hides annoying cookie-consent pop-ups.",
     {"Turn on “Crumbgate” on your browser's Extensions page.",
      "Banners are hidden automatically on every site.",
      "If a site needs its banner (for example to sign in), add it to the list below."},
     "Uses your browser's content-blocking rules. It applies them itself, so this tool never sees "
     "the pages you visit. Hiding a banner doesn't accept or reject cookies."},
    {Module::reelsweep,
     "Hides Shorts, suggestions and other distractions on YouTube.",
     {"Choose what to hide below or from the toolbar icon.",
      "Shorts links can open as normal videos instead of the endless feed.",
      "It only hides parts of the page and never touches ads."},
     "Works only on " VELMORA_VIDEO_SITE_DOMAIN
     " and only hides page sections. It doesn't block ads or change what "
     "YouTube records."},
    {Module::veilpick,
     "Hide any annoying part of a website, permanently.",
     {"Click the Veilpick icon and choose “Pick Something to Hide”.",
      "Point at the annoying part; press ↑ to grow the selection, then click.",
      "It stays hidden on every visit. Bring it back from the icon or below."},
     "Needs access to the websites you choose so it can hide what you picked. Your list stays on "
     "this computer."},
    {Module::loupella,
     "Shows the full-size image when you rest the pointer on it.",
     {"Rest the pointer on a picture; the larger version appears next to it.",
      "Press Esc or move away to close it.", "Prefer fewer pop-ups? Require holding Shift."},
     "Needs access to the websites you choose so it can find the image under the pointer. Images "
     "load from the site you're already viewing."},
    {Module::fullPageScreenshot,
     "Captures an entire page as one PNG image.",
     {"Click the Foliosnap icon in your browser's toolbar.",
      "Choose “Capture Full Page” and keep the tab in front while it scrolls.",
      "Save the PNG to Downloads or copy it."},
     "Works only on the tab where you click the button, and only at that moment. The image stays "
     "on your computer."},
    {Module::savePage,
     "Saves a page as one self-contained HTML file.",
     {"Click the Foliosnap icon in your browser's toolbar.", "Choose “Save Page as One File”.",
      "The file is saved to Downloads and opens in any browser, even offline."},
     "Works only on the tab where you click the button. Files hosted on other sites are embedded "
     "only if you allow access to them."},
    {Module::annotations,
     "Highlight text on any page and keep a sticky note per site.",
     {"Select text on any page and pick a color to highlight it.",
      "Click a highlight to recolor it, add a note or remove it.",
      "Right-click a page › Add Note to This Site for a sticky note, and export everything from "
      "the toolbar icon."},
     "Needs access to the websites you choose so it can show your highlights again. Highlights and "
     "notes are stored only in your browser on this computer."},
    {Module::relaypost,
     "Send selected text to Reminders, Notes or Calendar.",
     {"Select text on a page, right-click, and choose Send to.",
      "Reminders are added right away; for Notes the text is copied, ready to paste.",
      "Calendar finds a date in the text and asks you to confirm the event."},
     "Sees only the text you select or the page you send. Velmora asks before it can add to "
     "Reminders or Calendar."},
    {Module::drawerly,
     "Closes tabs into a list and restores them in one click.",
     {"Click the Drawerly icon in your browser's toolbar.",
      "Stash all tabs, this tab, or the other tabs.",
      "Restore a whole group or a single tab whenever you need it."},
     "Reads the titles and addresses of the tabs you stash. Your browser shows a tab's address "
     "only on sites you allow. Stashes are kept in your browser on this computer."},
    {Module::tabSuspender,
     "Unloads tabs you haven't used for a while to free memory.",
     {"Tabs you haven't opened for a while are replaced with a light placeholder.",
      "Click a suspended tab's page to load it again.",
      "Playing tabs, pinned tabs and sites you exclude are never suspended. Typed text in a "
      "suspended page is lost, so exclude sites where you write."},
     "Part of Drawerly. It reads tab addresses so it can restore them; nothing leaves your "
     "computer."},
    {Module::lassoly,
     "Drag a box over links to open them all or copy them.",
     {"Hold Alt and drag a box over a group of links.",
      "Choose Open in Tabs, Copy Links or Copy as Markdown.",
      "A plain Alt-click still works as your browser normally does."},
     "Needs access to the websites you choose so it can find the links in your box."},
    {Module::metronel,
     "Reloads a tab every few seconds or minutes.",
     {"Open the tab you want to keep fresh and click the Metronel icon.",
      "Pick an interval, from 10 seconds to an hour.",
      "It waits while you're typing so you don't lose your text."},
     "Reloads only the tabs you turn it on for."},
    {Module::snippets,
     "Type a short trigger and it expands into full text.",
     {"Add a trigger, like ;addr, and the text it should become.",
      "Type the trigger in any text field on the web and it expands instantly.",
      "Use {date}, {time} and {cursor} inside the text."},
     "Needs access to the websites you choose so it can spot your triggers as you type. It never "
     "touches password fields and never sends what you type anywhere."},
    {Module::stillhour,
     "Blocks distracting sites during the hours you choose.",
     {"Add the sites that distract you.",
      "Set a schedule, or start a 25, 50 or 90 minute session from the toolbar icon.",
      "During focus time those sites show a calm “time to focus” page."},
     "Needs access to the websites you choose so it can redirect them during focus time. Your "
     "schedule stays on this computer."},
    {Module::converter,
     "Select a price, time or measurement to convert it.",
     {"Select a price like $50, a time like 3 PM EST or a measurement like 10 miles.",
      "A small bubble shows it in your currency, time zone and units.",
      "Time zones and units work offline; currency needs exchange rates turned on."},
     "Reads only the text you select. If you turn on exchange rates, the app downloads them once a "
     "day from " VELMORA_EXCHANGE_RATE_HOST "; nothing about you is sent."},
    {Module::vigilon,
     "Get notified when a page changes, even with your browser closed.",
     {"On the page you want to watch, click the Vigilon icon.",
      "Watch the whole page or pick the part that matters, like a price.",
      "The app checks it from the tray and notifies you when it changes."},
     "The app loads only the pages you choose to watch, directly from those sites, without your "
     "browser's cookies. Results stay on this computer."},
    {Module::pryward,
     "Brings back right-click, copy and paste where sites block them.",
     {"On a site that blocks copying or right-click, click the Pryward icon.",
      "Turn on “Unlock this site” and reload the page.",
      "It only stops the site's blockers; it doesn't change what you copy."},
     "Runs only on the sites you unlock and only stops their copy and right-click blockers."},
    {Module::hueprobe,
     "Pick colors from any page and identify its fonts.",
     {"Click the Hueprobe icon and choose Pick a Color or Identify Font.",
      "The color is copied as hex; the font inspector copies the CSS.",
      "The popup also lists the page's main fonts and colors."},
     "Works only on the tab where you click the button, and only at that moment."},
    {Module::quillrun,
     "Runs your own JavaScript on the sites you choose.",
     {"Write or paste a script below. The ==UserScript== header says where it runs.",
      "Use @match (for example https://" VELMORA_EXAMPLE_SCRIPT_HOST
      "/*) to pick sites, and @run-at to pick timing.",
      "Turn scripts on or off here or from the toolbar icon."},
     "Scripts come only from you — the app never downloads scripts. Some sites block added scripts "
     "with a security policy; the toolbar icon shows when that happens."},
}};

// The same compile-time order check as the identity table. Adding a tool needs a row here as well
// as there, or the build fails.
constexpr bool textsFollowCaseOrder() {
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (kTexts[i].module != kAllModules[i]) return false;
    }
    return true;
}
static_assert(textsFollowCaseOrder());

// No bounds check. The caller must pass a valid Module, whose value is its row index.
const ModuleTexts& texts(Module module) { return kTexts[static_cast<std::size_t>(module)]; }

}  // namespace

std::string_view summary(Module module) { return texts(module).summary; }
std::string_view privacyNote(Module module) { return texts(module).privacyNote; }
// Returns a reference into the static table, valid for the program's lifetime.
const std::array<std::string_view, 3>& howTo(Module module) { return texts(module).howTo; }

}  // namespace velmora
