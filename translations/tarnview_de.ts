<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Tarnview</source>
        <translation>Über Tarnview</translation>
    </message>
    <message>
        <source>Tarnview</source>
        <translation>Tarnview</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Tarnview logo</source>
        <translation>Tarnview-Logo</translation>
    </message>
    <message>
        <source>© 2026 Tarnview developers
Free software under the GNU GPL v3 or later</source>
        <translation>© 2026 Tarnview-Entwickler
Freie Software unter der GNU GPL v3 oder neuer</translation>
    </message>
</context>
<context>
    <name>AccessibleLogCell</name>
    <message>
        <source>Marked</source>
        <translation>Markiert</translation>
    </message>
</context>
<context>
    <name>ColorWidget</name>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>ConditionIO</name>
    <message>
        <source>Failed to parse &apos;%1&apos;</source>
        <translation>&apos;%1&apos; konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Expected 3 tokens in &apos;%1&apos;</source>
        <translation>In &apos;%1&apos; werden 3 Teile erwartet</translation>
    </message>
    <message>
        <source>No column named &apos;%1&apos;</source>
        <translation>Es gibt keine Spalte namens &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid regex: %2</source>
        <translation>&apos;%1&apos; ist kein gültiger regulärer Ausdruck: %2</translation>
    </message>
    <message>
        <source>Invalid operator &apos;%1&apos;</source>
        <translation>Ungültiger Operator &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>ConditionLineEdit</name>
    <message>
        <source>&lt;html&gt;The syntax for a condition is:

&lt;pre&gt;[COLUMN] [OPERATOR] [CRITERIA]&lt;/pre&gt;

&lt;p&gt;&lt;b&gt;COLUMN&lt;/b&gt;: The name of a column defined in the log parser.&lt;/p&gt;&lt;p&gt;&lt;b&gt;OPERATOR&lt;/b&gt;: One of:&lt;ul&gt;  &lt;li&gt;= or ==: exact match&lt;/li&gt;  &lt;li&gt;contains: the cell must contain the &quot;criteria&quot; string&lt;/li&gt;  &lt;li&gt;~: the cell must match the &quot;criteria&quot; regular expression&lt;/li&gt;&lt;/ul&gt;&lt;/p&gt;&lt;p&gt;&lt;b&gt;CRITERIA&lt;/b&gt;: The string to match. If it contains spaces, surround it with &lt;b&gt;&quot;&lt;/b&gt;. To use a literal &lt;b&gt;&quot;&lt;/b&gt;, escape it by prefixing it with another &lt;b&gt;&quot;&lt;/b&gt;.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;Eine Bedingung wird so geschrieben:

&lt;pre&gt;[SPALTE] [OPERATOR] [KRITERIUM]&lt;/pre&gt;

&lt;p&gt;&lt;b&gt;SPALTE&lt;/b&gt;: Der Name einer Spalte, die der Parser des Protokollformats festlegt.&lt;/p&gt;&lt;p&gt;&lt;b&gt;OPERATOR&lt;/b&gt;: Einer von:&lt;ul&gt;  &lt;li&gt;= oder ==: genaue Übereinstimmung&lt;/li&gt;  &lt;li&gt;contains: die Zelle muss den Text des Kriteriums enthalten&lt;/li&gt;  &lt;li&gt;~: die Zelle muss zum regulären Ausdruck des Kriteriums passen&lt;/li&gt;&lt;/ul&gt;&lt;/p&gt;&lt;p&gt;&lt;b&gt;KRITERIUM&lt;/b&gt;: Der gesuchte Text. Enthält er Leerzeichen, schließen Sie ihn in &lt;b&gt;&quot;&lt;/b&gt; ein. Ein wörtliches &lt;b&gt;&quot;&lt;/b&gt; wird durch ein vorangestelltes weiteres &lt;b&gt;&quot;&lt;/b&gt; geschrieben.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>FilterModel</name>
    <message>
        <source>&lt;empty&gt;</source>
        <translation>&lt;leer&gt;</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find in the shown lines</source>
        <translation>In den angezeigten Zeilen suchen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>Regulärer Ausdruck</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Previous matching line (Shift+Enter, Shift+F3)</source>
        <translation>Vorherige passende Zeile (Umschalt+Eingabe, Umschalt+F3)</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Next matching line (Enter, F3)</source>
        <translation>Nächste passende Zeile (Eingabe, F3)</translation>
    </message>
    <message>
        <source>Close (Escape)</source>
        <translation>Schließen (Esc)</translation>
    </message>
    <message>
        <source>Close the find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
</context>
<context>
    <name>GoToLineDialog</name>
    <message>
        <source>Go to line</source>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>&amp;Line number (1 to %L1):</source>
        <translation>&amp;Zeilennummer (1 bis %L1):</translation>
    </message>
    <message>
        <source>Not a line number: type digits only</source>
        <translation>Keine Zeilennummer: nur Ziffern eingeben</translation>
    </message>
    <message>
        <source>Line numbers start at 1</source>
        <translation>Zeilennummern beginnen bei 1</translation>
    </message>
    <message>
        <source>Past the last line: goes to line %L1</source>
        <translation>Nach der letzten Zeile: geht zu Zeile %L1</translation>
    </message>
</context>
<context>
    <name>HighlightModel</name>
    <message>
        <source>&lt;empty&gt;</source>
        <translation>&lt;leer&gt;</translation>
    </message>
</context>
<context>
    <name>HighlightWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Condition:</source>
        <translation>Bedingung:</translation>
    </message>
    <message>
        <source>Cell</source>
        <translation>Zelle</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>Textfarbe</translation>
    </message>
</context>
<context>
    <name>JoinedLineProvider</name>
    <message>
        <source>Compressed data is damaged after line %1 in &quot;%2&quot;</source>
        <translation>Komprimierte Daten sind nach Zeile %1 in „%2“ beschädigt</translation>
    </message>
    <message>
        <source>Some lines may be missing after line %1: those written before the rotation of &quot;%2&quot; could not be found</source>
        <translation>Nach Zeile %1 fehlen möglicherweise Zeilen: Die vor der Rotation von „%2“ geschriebenen wurden nicht gefunden</translation>
    </message>
</context>
<context>
    <name>LineEditHelp</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>LogFormatModel</name>
    <message>
        <source>%1 (built in)</source>
        <translation>%1 (mitgeliefert)</translation>
    </message>
    <message>
        <source>No format (whole lines)</source>
        <translation>Kein Format (ganze Zeilen)</translation>
    </message>
</context>
<context>
    <name>LogFormatStore</name>
    <message>
        <source>There is already a log format named &apos;%1&apos;.</source>
        <translation>Es gibt bereits ein Protokollformat namens &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>A log format needs a name.</source>
        <translation>Ein Protokollformat braucht einen Namen.</translation>
    </message>
    <message>
        <source>The log format name &apos;%1&apos; contains &apos;/&apos; or &apos;\&apos;, which a file name cannot hold.</source>
        <translation>Der Protokollformatname &apos;%1&apos; enthält &apos;/&apos; oder &apos;\&apos;, was in einem Dateinamen nicht stehen kann.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be used as a log format name.</source>
        <translation>&apos;%1&apos; kann nicht als Name eines Protokollformats verwendet werden.</translation>
    </message>
    <message>
        <source>The log format name &apos;%1&apos; starts with a dot, which would hide its file.</source>
        <translation>Der Protokollformatname &apos;%1&apos; beginnt mit einem Punkt, wodurch seine Datei versteckt wäre.</translation>
    </message>
    <message>
        <source>The log format name contains a character that a file name cannot hold.</source>
        <translation>Der Protokollformatname enthält ein Zeichen, das in einem Dateinamen nicht stehen kann.</translation>
    </message>
    <message>
        <source>Could not create directory &apos;%1&apos; to store log format.</source>
        <translation>Das Verzeichnis &apos;%1&apos; zum Speichern des Protokollformats konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Could not create file &apos;%1&apos;.</source>
        <translation>Die Datei &apos;%1&apos; konnte nicht angelegt werden.</translation>
    </message>
</context>
<context>
    <name>LogFormatWidget</name>
    <message>
        <source>Remove Highlight</source>
        <translation>Hervorhebung entfernen</translation>
    </message>
    <message>
        <source>Remove Filter</source>
        <translation>Filter entfernen</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Log format:</source>
        <translation>Protokollformat:</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>Parser:</source>
        <translation>Parser:</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorheriger</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächster</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Hervorhebungen</translation>
    </message>
    <message>
        <source>Hide lines matching any of</source>
        <translation>Ausblenden, wenn eine zutrifft:</translation>
    </message>
    <message>
        <source>Show lines matching any of</source>
        <translation>Nur zeigen, wenn eine zutrifft:</translation>
    </message>
    <message>
        <source>Condition:</source>
        <translation>Bedingung:</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Log format name</source>
        <translation>Name des Protokollformats</translation>
    </message>
    <message>
        <source>Enter a name for the new log format</source>
        <translation>Geben Sie einen Namen für das neue Protokollformat ein</translation>
    </message>
    <message>
        <source>Could not add format.</source>
        <translation>Das Format konnte nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>No match found</source>
        <translation>Kein Treffer gefunden</translation>
    </message>
    <message>
        <source>Hit top, continuing at bottom</source>
        <translation>Anfang erreicht, weiter am Ende</translation>
    </message>
    <message>
        <source>Hit bottom, continuing at top</source>
        <translation>Ende erreicht, weiter am Anfang</translation>
    </message>
    <message>
        <source>Add highlight</source>
        <translation>Hervorhebung hinzufügen</translation>
    </message>
    <message>
        <source>Add filter</source>
        <translation>Filter hinzufügen</translation>
    </message>
    <message>
        <source>Only lines hidden by the filters match</source>
        <translation>Nur von den Filtern ausgeblendete Zeilen passen</translation>
    </message>
    <message>
        <source>The lines are shown without a log format.
Enter a name for a new log format to keep your change in</source>
        <translation>Die Zeilen werden ohne Protokollformat angezeigt.
Geben Sie einen Namen für ein neues Protokollformat ein, das Ihre Änderung aufnimmt</translation>
    </message>
    <message>
        <source>Find next highlighted line</source>
        <translation>Nächste hervorgehobene Zeile suchen</translation>
    </message>
</context>
<context>
    <name>MainMenuBar</name>
    <message>
        <source>Open &amp;recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Gehe zu</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Open with rotated files…</source>
        <translation>Mit rotierten Dateien öffnen …</translation>
    </message>
    <message>
        <source>%1 (+%2 rotated)</source>
        <translation>%1 (+%2 rotierte)</translation>
    </message>
    <message>
        <source>%1 (with rotated files)</source>
        <translation>%1 (mit rotierten Dateien)</translation>
    </message>
    <message>
        <source>Compressed logs (*.gz *.bz2 *.xz *.zst)</source>
        <translation>Komprimierte Protokolle (*.gz *.bz2 *.xz *.zst)</translation>
    </message>
    <message>
        <source>Open log file with its rotated files</source>
        <translation>Protokolldatei mit ihren rotierten Dateien öffnen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Tarnview</source>
        <translation>Tarnview</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open log file</source>
        <translation>Protokolldatei öffnen</translation>
    </message>
    <message>
        <source>Auto scroll</source>
        <translation>Automatisch scrollen</translation>
    </message>
    <message>
        <source>Automatically scroll down when new lines are logged</source>
        <translation>Automatisch nach unten scrollen, wenn neue Zeilen protokolliert werden</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>About Tarnview</source>
        <translation>Über Tarnview</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Log lines</source>
        <translation>Protokollzeilen</translation>
    </message>
    <message>
        <source>Current line</source>
        <translation>Aktuelle Zeile</translation>
    </message>
    <message numerus="yes">
        <source>Copy %n line(s)</source>
        <translation>
            <numerusform>%n Zeile kopieren</numerusform>
            <numerusform>%n Zeilen kopieren</numerusform>
        </translation>
    </message>
    <message>
        <source>Log files (*.log *.log.* *.txt)</source>
        <translation>Protokolldateien (*.log *.log.* *.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message numerus="yes">
        <source>[%n more character(s) not shown; Copy copies the whole line]</source>
        <translation>
            <numerusform>[%n weiteres Zeichen nicht angezeigt; Kopieren kopiert die ganze Zeile]</numerusform>
            <numerusform>[%n weitere Zeichen nicht angezeigt; Kopieren kopiert die ganze Zeile]</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop search</source>
        <translation>Suche abbrechen</translation>
    </message>
    <message>
        <source>Only lines hidden by the filters match</source>
        <translation>Nur von den Filtern ausgeblendete Zeilen passen</translation>
    </message>
    <message>
        <source>Fixed-width font</source>
        <translation>Schrift mit fester Breite</translation>
    </message>
    <message>
        <source>Show the log in a fixed-width font, so that its columns keep their alignment</source>
        <translation>Das Protokoll in einer Schrift mit fester Breite zeigen, damit seine Spalten ausgerichtet bleiben</translation>
    </message>
    <message>
        <source>Invalid regular expression: %1 at position %2</source>
        <translation>Ungültiger regulärer Ausdruck: %1 an Position %2</translation>
    </message>
    <message>
        <source>No match found</source>
        <translation>Kein Treffer gefunden</translation>
    </message>
    <message>
        <source>Hit top, continuing at bottom</source>
        <translation>Anfang erreicht, weiter am Ende</translation>
    </message>
    <message>
        <source>Hit bottom, continuing at top</source>
        <translation>Ende erreicht, weiter am Anfang</translation>
    </message>
    <message>
        <source>Toggle mark</source>
        <translation>Markierung umschalten</translation>
    </message>
    <message>
        <source>Next mark</source>
        <translation>Nächste Markierung</translation>
    </message>
    <message>
        <source>Previous mark</source>
        <translation>Vorherige Markierung</translation>
    </message>
    <message>
        <source>Show only marked lines</source>
        <translation>Nur markierte Zeilen anzeigen</translation>
    </message>
    <message>
        <source>Go to line…</source>
        <translation>Gehe zu Zeile…</translation>
    </message>
    <message>
        <source>Save shown lines as…</source>
        <translation>Angezeigte Zeilen speichern unter…</translation>
    </message>
    <message>
        <source>No line is marked</source>
        <translation>Keine Zeile ist markiert</translation>
    </message>
    <message>
        <source>No line is shown</source>
        <translation>Keine Zeile wird angezeigt</translation>
    </message>
    <message>
        <source>Save shown lines as</source>
        <translation>Angezeigte Zeilen speichern unter</translation>
    </message>
    <message numerus="yes">
        <source>Saving %Ln line(s)…</source>
        <translation>
            <numerusform>Speichere %Ln Zeile…</numerusform>
            <numerusform>Speichere %Ln Zeilen…</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save shown lines</source>
        <translation>Angezeigte Zeilen speichern</translation>
    </message>
    <message numerus="yes">
        <source>Saved %Ln line(s) to %1</source>
        <translation>
            <numerusform>%Ln Zeile nach %1 gespeichert</numerusform>
            <numerusform>%Ln Zeilen nach %1 gespeichert</numerusform>
        </translation>
    </message>
    <message>
        <source>Saving cancelled; %1 was not written</source>
        <translation>Speichern abgebrochen; %1 wurde nicht geschrieben</translation>
    </message>
    <message>
        <source>Could not save the shown lines to %1: %2</source>
        <translation>Die angezeigten Zeilen konnten nicht nach %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quick find…</source>
        <translation>Schnellsuche…</translation>
    </message>
    <message>
        <source>Find text in the shown lines</source>
        <translation>Text in den angezeigten Zeilen suchen</translation>
    </message>
    <message>
        <source>Find next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Find previous</source>
        <translation>Rückwärts suchen</translation>
    </message>
    <message>
        <source>No recent files</source>
        <translation>Keine zuletzt geöffneten Dateien</translation>
    </message>
    <message>
        <source>Saving the shown lines…</source>
        <translation>Speichere die angezeigten Zeilen…</translation>
    </message>
</context>
<context>
    <name>QToolButton</name>
    <message>
        <source>Custom...</source>
        <translation>Benutzerdefiniert …</translation>
    </message>
</context>
<context>
    <name>ShownLinesSaver</name>
    <message>
        <source>the log changed while its lines were being saved</source>
        <translation>das Protokoll hat sich beim Speichern seiner Zeilen geändert</translation>
    </message>
</context>
<context>
    <name>StatusBarReporter</name>
    <message>
        <source>Only lines hidden by the filters match</source>
        <translation>Nur von den Filtern ausgeblendete Zeilen passen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; not found; waiting for it to appear</source>
        <translation>„%1“ nicht gefunden; es wird gewartet, bis die Datei erscheint</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a directory; open a log file in it</source>
        <translation>„%1“ ist ein Verzeichnis; öffnen Sie eine Protokolldatei darin</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a regular file; to read a pipe, use &quot;-&quot;</source>
        <translation>&quot;%1&quot; ist keine reguläre Datei; um eine Pipe zu lesen, verwenden Sie &quot;-&quot;</translation>
    </message>
    <message>
        <source>No permission to read &quot;%1&quot;</source>
        <translation>Keine Berechtigung, „%1“ zu lesen</translation>
    </message>
    <message>
        <source>Failed to open &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Failed to read &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>No log format named &quot;%1&quot;</source>
        <translation>Kein Protokollformat namens „%1“</translation>
    </message>
    <message>
        <source>Could not read the log format file &quot;%1&quot;: %2</source>
        <translation>Die Protokollformatdatei „%1“ konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Invalid parser regex: %1 at position %2</source>
        <translation>Ungültiger regulärer Ausdruck des Parsers: %1 an Position %2</translation>
    </message>
    <message>
        <source>Reading… %1 %</source>
        <translation>Lese… %1 %</translation>
    </message>
    <message>
        <source>Searching… %1 %</source>
        <translation>Suche… %1 %</translation>
    </message>
    <message>
        <source>Filtering… %1 %</source>
        <translation>Filtere… %1 %</translation>
    </message>
    <message numerus="yes">
        <source>%Ln line(s)</source>
        <translation>
            <numerusform>%Ln Zeile</numerusform>
            <numerusform>%Ln Zeilen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 of %Ln line(s)</source>
        <translation>
            <numerusform>%L1 von %Ln Zeile</numerusform>
            <numerusform>%L1 von %Ln Zeilen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StdinLineProvider</name>
    <message>
        <source>Compressed data is damaged after line %1 of standard input</source>
        <translation>Komprimierte Daten sind nach Zeile %1 der Standardeingabe beschädigt</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Open the log file with its rotated files (FILE.1, FILE.2.gz, …) as one log.</source>
        <translation>Die Protokolldatei mit ihren rotierten Dateien (DATEI.1, DATEI.2.gz, …) als ein Protokoll öffnen.</translation>
    </message>
    <message>
        <source>Log viewer</source>
        <translation>Protokollbetrachter</translation>
    </message>
    <message>
        <source>Log file.</source>
        <translation>Protokolldatei.</translation>
    </message>
    <message>
        <source>Log format definition.</source>
        <translation>Definition des Protokollformats.</translation>
    </message>
    <message>
        <source>log_format_name</source>
        <translation>protokollformat</translation>
    </message>
</context>
</TS>
