#include "SessaoTrimestre.h"

#include <chrono>
#include <cmath>

#include "data/LeitorIni.h"
#include "data/Texto.h"
#include "scoring/CamposPremiacao.h"

namespace quodrel {

namespace {
// The growth boxes hold four decimals, rounded half to even.
double QuatroDecimais(double v) { return std::nearbyint(v * 10000) / 10000; }

bool EhCampoDePremio(std::string_view campo) {
    return campo == "CONCEITO" || campo == "PREMIACAO_FINANCEIRO" || campo == "PREMIACAO_ADMINISTRADOR" ||
           campo == "PREMIACAO_TOTAL";
}

// Display updates come back on however the ranking ends.
struct ControlesDesligados {
    explicit ControlesDesligados(TDataSetMemoria& d) : ds(d) { ds.DisableControls(); }
    ~ControlesDesligados() { ds.EnableControls(); }
    TDataSetMemoria& ds;
};
}  // namespace

SessaoTrimestre::SessaoTrimestre(Relogio hoje) : hoje_(hoje ? std::move(hoje) : Relogio(HojeLocal)), banco_(AIBKIV) {
    auto& ds = banco_.Qry_Premiacao;
    DefinirCamposPremiacao(ds);
    ds.OnCalcFields = [this](TDataSetMemoria& d) {
        calculadora_.Qry_PremiacaoCalcFields(d, EntradasCalculo{&parametros_, modo_, expectativas_});
    };
}

void SessaoTrimestre::AbrirResultados(int q, int y) {
    trimestre_ = q;
    ano_ = y;
    banco_.CarregarIndices(parametros_, q, y);
    banco_.CarregarPesos(parametros_, q, y);
    banco_.AbrirResultados(q, y);
    if (banco_.Qry_Premiacao.RecordCount() == 0 && banco_.ConcluirTrocaInterrompida(q, y)) banco_.AbrirResultados(q, y);
}

SessaoTrimestre::Abertura SessaoTrimestre::AbrirTrimestre(int q, int y, std::optional<Expectativas> dadas) {
    if (dadas) expectativas_ = *dadas;
    AbrirResultados(q, y);
    auto& ds = banco_.Qry_Premiacao;
    ds.Last();
    ds.First();
    Abertura a;
    a.resumo = resumo_ = SomarResumo(ds, parametros_);
    ds.First();
    a.vazio = ds.RecordCount() == 0;
    if (!dadas && !a.vazio)
        expectativas_ = {QuatroDecimais(ds.FieldByName("EXPECTATIVA_BIKE").AsFloat()),
                         QuatroDecimais(ds.FieldByName("EXPECTATIVA_MOTO").AsFloat()),
                         QuatroDecimais(ds.FieldByName("EXPECTATIVA_BALCAO").AsFloat()),
                         QuatroDecimais(ds.FieldByName("EXPECTATIVA_GERAL").AsFloat())};
    // The rows were just read: their IDX_GERAL is what is stored.
    Classificar("CONCEITO", true);
    const TCampo& atualizado = ds.FieldByName("ATUALIZADO");
    a.desatualizado = !a.vazio && (atualizado.IsNull() || hoje_().serial - atualizado.AsDate().serial >= 30);
    ds.First();
    return a;
}

void SessaoTrimestre::Classificar(std::string_view campo) { Classificar(campo, false); }

void SessaoTrimestre::Classificar(std::string_view campo, bool recemLidos) {
    auto& ds = banco_.Qry_Premiacao;
    if (Maiusculas(campo) == "POSICAO") return;
    if (!EhCampoDePremio(campo)) {
        ds.OrdenarPorColuna(campo, ixDescending, *Avisos);
        return;
    }
    {
        ControlesDesligados desligados(ds);
        const TCampo& valor = ds.FieldByName(campo);
        const TCampo& filial = ds.FieldByName("FILIAL");
        // A row whose stored value is already right is not written again: a
        // ranking repeated on unchanged rows commits nothing.
        std::map<std::string, std::optional<double>> gravados;
        if (recemLidos) {
            const TCampo& idx = ds.FieldByName("IDX_GERAL");
            for (ds.First(); !ds.Eof(); ds.Next())
                gravados[filial.AsString()] = idx.IsNull() ? std::nullopt : std::optional<double>(idx.AsFloat());
        } else {
            // Other users may have ranked since the rows were read.
            gravados = banco_.LerIdxGeral(trimestre_, ano_);
        }
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const double v = valor.AsFloat();
            const auto g = gravados.find(filial.AsString());
            if (g == gravados.end() || !banco_.IdxGeralGravado(g->second, v))
                banco_.GravarIdxGeral(trimestre_, ano_, filial.AsString(), v);
            ds.AtribuirArmazenado("IDX_GERAL", Valor(v));
        }
    }
    ds.OrdenarPorColuna("IDX_GERAL", ixDescending, *Avisos);
}

RastroLinha SessaoTrimestre::Explicar(int linhaFisica) {
    return calculadora_.Explicar(banco_.Qry_Premiacao, linhaFisica, EntradasCalculo{&parametros_, modo_, expectativas_});
}

int SessaoTrimestre::LinhaDaFilial(std::string_view filial) const {
    const auto& ds = banco_.Qry_Premiacao;
    const TCampo* f = ds.Active() ? ds.FindField("FILIAL") : nullptr;
    if (!f) return -1;
    for (int i = 0; i < ds.RecordCount(); ++i)
        if (ds.Celula(i, f->Index()).ComoTexto() == filial) return i;
    return -1;
}

void SessaoTrimestre::Recalcular() { banco_.Qry_Premiacao.Recalcular(); }

void SessaoTrimestre::Coletar(int q, int y, const OpcoesColeta& opcoes) {
    OpcoesColeta o = opcoes;
    if (!o.hoje) o.hoje = hoje_;
    if (o.paralelo <= 0) o.paralelo = ColetaParalela;
    // The host's ini may set it for the window's runs, read at each run as
    // the web-server settings are at each connect.
    if (o.paralelo <= 0) o.paralelo = LeitorIni(AIBKIV.CaminhoIni).LerInteiro("Quodrel", "ColetaParalela", 0);
    const Data hoje = o.hoje();
    TCancelamento* const cancelamento = o.cancelamento;
    if (cancelamento) cancelamento->Verificar();
    const auto inicio = std::chrono::steady_clock::now();
    // Reading: nothing of the central database changes yet.
    const auto cadastro = banco_.LerCadastroFiliais();
    const auto lidas = coleta_.LerFiliais(AIBKIV, cadastro, q, y, o);
    const std::chrono::duration<double> duracao = std::chrono::steady_clock::now() - inicio;
    const int total = static_cast<int>(cadastro.size());
    if (o.progresso) o.progresso({total, total, {}, true, false});
    // Writing: a cancel is still honoured, and rolled back, up to the point
    // where the new rows are in; after it the run ends as a complete run.
    banco_.GravarColeta(q, y, lidas, hoje, duracao.count(), [&] {
        if (o.processarMensagens) o.processarMensagens();
        if (cancelamento) cancelamento->Verificar();
    });
    if (o.progresso) o.progresso({0, total, {}, false, true});
}

TDataSetMemoria& SessaoTrimestre::AbrirGraficos() {
    banco_.AbrirGraficos(Civil(Hoje()).ano - 5);
    return banco_.Qry_Graficos;
}

// ---- Parameter maintenance ----------------------------------------------------------

void SessaoTrimestre::GravarParametros(int q, int y, const TParametrosTrimestre& p) { banco_.GravarParametros(q, y, p); }

void SessaoTrimestre::CopiarIndices(int q, int y, Sentido para) {
    const TrimestreAno destino = TrimestreVizinho(q, y, para);
    banco_.CopiarIndices(q, y, destino.trimestre, destino.ano);
}

ParametrosArmazenados SessaoTrimestre::LerParametrosArmazenados(int q, int y) {
    return banco_.LerParametrosArmazenados(q, y);
}

}  // namespace quodrel
